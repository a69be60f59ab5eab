/*
 * Gives the stream templates their queued delivery and their failure log.
 */
#include "shared/async/stream.h"

#include "shared/log/log_service.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pdv::detail {

void postToEventLoop(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// Call it inside a catch block: elsewhere std::current_exception() is null and the cause is lost.
void reportListenerFailure(const QString &streamTag) noexcept {
    LogService::e(QStringLiteral("(%1) Falha de um ouvinte ao tratar um evento").arg(streamTag),
                  std::current_exception());
}

} // namespace pdv::detail
