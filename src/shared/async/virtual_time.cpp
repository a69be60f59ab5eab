/*
 * Keeps time as a plain value and pending callbacks in a map sorted by due time and id, which
 * advance() consumes from the front.
 */
#include "shared/async/virtual_time.h"

#include <algorithm>

namespace pdv {

VirtualTime::VirtualTime(QDateTime start) : m_now(std::move(start)) {}

Scheduler::TimerId VirtualTime::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    const qint64 due = m_now.toMSecsSinceEpoch() + std::max<qint64>(delay.count(), 0);
    m_timers.emplace(std::pair{due, id}, std::move(callback));
    return id;
}

void VirtualTime::cancel(TimerId id) {
    std::erase_if(m_timers, [id](const auto &entry) { return entry.first.second == id; });
}

void VirtualTime::advance(std::chrono::milliseconds step) {
    const qint64 target = m_now.toMSecsSinceEpoch() + step.count();
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        // Taken out before it runs, as the callback may schedule others: in advance(100), a timer
        // due at 30 that schedules 50 more fires both, at 30 and 80.
        auto node = m_timers.extract(m_timers.begin());
        m_now = QDateTime::fromMSecsSinceEpoch(node.key().first);
        node.mapped()();
    }
    m_now = QDateTime::fromMSecsSinceEpoch(target);
}

} // namespace pdv
