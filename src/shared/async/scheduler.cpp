/*
 * Runs callbacks on Qt timers and lets coroutines sleep on them. A sleeping coroutine hands its
 * handle to schedule(), whose callback resumes it. Pending timers sit in a map by id, and leave it
 * by firing, by cancel() or with the scheduler.
 */
#include "shared/async/scheduler.h"

#include <QTimer>

namespace pdv {

namespace {

struct SleepAwaiter {
    Scheduler &scheduler;
    std::chrono::milliseconds delay;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler.schedule(delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> Scheduler::sleep(std::chrono::milliseconds delay) {
    co_await SleepAwaiter{*this, delay};
}

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() {
    // Callbacks still pending are dropped without running.
    for (auto &[id, timer] : m_timers) delete timer;
}

Scheduler::TimerId QtScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, callback = std::move(callback)] {
        // Forget the timer before running the callback, which may schedule or cancel others.
        if (auto it = m_timers.find(id); it != m_timers.end()) {
            // The timer is still emitting its signal here, so the event loop frees it later.
            it->second->deleteLater();
            m_timers.erase(it);
        }
        callback();
    });
    m_timers.emplace(id, timer);
    // A negative delay counts as 0; even then the callback waits for the event loop.
    timer->start(std::max(delay, std::chrono::milliseconds(0)));
    return id;
}

void QtScheduler::cancel(TimerId id) {
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        delete it->second;
        m_timers.erase(it);
    }
}

} // namespace pdv
