/*
 * Lets coroutines take turns per string key, while different keys never wait for each other.
 * lock() hands out a movable guard, and releasing or destroying it wakes the next waiter in
 * arrival order. The lock and its guards share the state, so a guard can still release after the
 * lock object is gone.
 */
#include "shared/async/async_key_lock.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <qcorofuture.h>

#include <deque>

namespace pdv {

struct AsyncKeyLock::State {
    // A key is held while it has an entry; its waiters queue there.
    QHash<QString, std::deque<std::shared_ptr<QPromise<void>>>> held;
};

AsyncKeyLock::Guard::Guard(std::shared_ptr<State> state, QString key) : m_state(std::move(state)), m_key(std::move(key)) {}

AsyncKeyLock::Guard::Guard(Guard &&other) noexcept
    : m_state(std::exchange(other.m_state, {})), m_key(std::exchange(other.m_key, {})) {}

AsyncKeyLock::Guard &AsyncKeyLock::Guard::operator=(Guard &&other) noexcept {
    if (this != &other) {
        // The key held so far is let go before the other guard's is taken over; otherwise it would
        // stay held for good.
        release();
        m_state = std::exchange(other.m_state, {});
        m_key = std::exchange(other.m_key, {});
    }
    return *this;
}

AsyncKeyLock::Guard::~Guard() { release(); }

void AsyncKeyLock::Guard::release() noexcept {
    // Emptying m_state first makes a second release, or the destruction of a moved-from guard, do
    // nothing.
    const std::shared_ptr<State> state = std::exchange(m_state, {});
    if (!state) return;
    const auto it = state->held.find(m_key);
    if (it == state->held.end()) return;
    // With A holding and B, C queued, A's release leaves [C] and wakes B, B's leaves [] and wakes
    // C, and C's finds no waiter and erases the entry.
    if (it->empty()) {
        state->held.erase(it);
        return;
    }
    // The key passes straight to the first waiter: it stays held, so no newcomer slips in between.
    const std::shared_ptr<QPromise<void>> next = it->front();
    it->pop_front();
    next->finish();
}

AsyncKeyLock::AsyncKeyLock() : m_state(std::make_shared<State>()) {}

QCoro::Task<AsyncKeyLock::Guard> AsyncKeyLock::lock(QString key) const {
    const std::shared_ptr<State> state = m_state;
    if (const auto it = state->held.find(key); it != state->held.end()) {
        auto turn = std::make_shared<QPromise<void>>();
        turn->start();
        QFuture<void> granted = turn->future();
        it->push_back(std::move(turn));
        // On waking, the entry is still in place, so the waiter inserts nothing and simply takes
        // over the key.
        co_await granted;
    } else {
        state->held.insert(key, {});
    }
    Guard guard(state, std::move(key));
    co_return guard;
}

bool AsyncKeyLock::held(const QString &key) const { return m_state->held.contains(key); }

} // namespace pdv
