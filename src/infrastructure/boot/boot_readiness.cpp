/*
 * Holds coroutines back until start-up has finished, then resumes them through the Qt event loop.
 */
#include "infrastructure/boot/boot_readiness.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pdv {

void BootReadiness::markReady() {
    if (m_ready) return;
    m_ready = true;
    // Swapping the list out first leaves m_waiting empty, so no handle is resumed twice.
    for (const std::coroutine_handle<> waiter : std::exchange(m_waiting, {})) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<> BootReadiness::whenReady() {
    co_await Awaiter{*this};
}

} // namespace pdv
