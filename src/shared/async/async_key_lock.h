#pragma once

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

/// Lets one task at a time hold a key, across suspensions: a read-change-write of a stored value under
/// the key can't interleave with another one, so neither writes back a copy that drops the other's change.
/// Waiters get the key in the order they asked for it. UI thread only.
class AsyncKeyLock {
public:
    struct State;

    /// Holds the key until destroyed; the next waiter, if any, gets it then.
    class Guard {
    public:
        Guard() = default;
        Guard(std::shared_ptr<State> state, QString key);
        Guard(Guard &&other) noexcept;
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard();

    private:
        void release() noexcept;
        std::shared_ptr<State> m_state;
        QString m_key;
    };

    AsyncKeyLock();

    /// Completes without suspending when nobody holds the key.
    [[nodiscard]] QCoro::Task<Guard> lock(QString key) const;
    /// Whether some task holds the key now.
    [[nodiscard]] bool held(const QString &key) const;

private:
    std::shared_ptr<State> m_state;
};

} // namespace pdv
