#pragma once

#include "shared/async/clock.h"
#include "shared/async/scheduler.h"

#include <QDateTime>

#include <map>
#include <utility>

namespace pdv {

/// A clock and a scheduler that move only when told to: tests of ages, debounces and back-off run on
/// it instead of sleeping.
class VirtualTime final : public Clock, public Scheduler {
public:
    explicit VirtualTime(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'767'225'600'000)); // 2026-01-01

    [[nodiscard]] QDateTime now() const override { return m_now; }
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    /// Moves time forward by step, firing every timer that falls due on the way, in due order, with the
    /// clock set to each timer's due time while it runs.
    void advance(std::chrono::milliseconds step);
    /// Sets the clock without firing timers (time may go backwards, as a wall clock can).
    void setNow(QDateTime now) { m_now = std::move(now); }
    [[nodiscard]] std::size_t pendingTimers() const { return m_timers.size(); }

private:
    QDateTime m_now;
    TimerId m_nextId = 1;
    // Ordered by due time, then by scheduling order.
    std::map<std::pair<qint64, TimerId>, std::function<void()>> m_timers;
};

} // namespace pdv
