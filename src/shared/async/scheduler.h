#pragma once

#include <QtGlobal>
#include <qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace pdv {

/// Where the program starts its timers, so that debounces and back-off are tested on virtual time.
class Scheduler {
public:
    using TimerId = quint64;

    virtual ~Scheduler() = default;
    /// Runs callback once after delay, on the UI thread. Returns an id for cancel().
    virtual TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    /// Cancelling an id that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;

    /// Resumes the awaiting coroutine after delay.
    [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds delay);
};

/// Timers of the Qt event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler &) = delete;
    QtScheduler &operator=(const QtScheduler &) = delete;

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, QTimer *> m_timers;
};

} // namespace pdv
