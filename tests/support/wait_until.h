#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace pdv::test {

/// Turns the event loop until pred holds or the time is up; returns whether it held. For real peers only
/// (virtual time elsewhere). The default limit only stops a hung test: loopback round trips take
/// milliseconds, but a loaded CI machine running sanitizer builds in parallel can stall a process for
/// seconds.
inline bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

/// Turns the event loop for `ms` of real time. For a test about to move virtual time past a network deadline:
/// the server may hold the request before Qt's network thread has told the client that it sent it, and that
/// late word would start the client's transfer timer again from the moved time.
inline void settleForOtherThreads(int ms = 200) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}

} // namespace pdv::test
