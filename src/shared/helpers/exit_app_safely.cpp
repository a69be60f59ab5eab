/*
 * Queues the quit on the application object; without an application instance it does nothing.
 */
#include "shared/helpers/exit_app_safely.h"

#include <QCoreApplication>

namespace pdv {

QCoro::Task<> exitAppSafely() {
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    co_return;
}

} // namespace pdv
