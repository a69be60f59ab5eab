#pragma once

#include <QFuture>
#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <map>

namespace pdv {

class Scheduler;

/// Runs an action once its key has been quiet for a while: a new action under the same key replaces the
/// waiting one and starts the wait again. Keys are independent. A wait of zero runs the action at once.
class KeyedDebouncer {
public:
    using Action = std::function<QCoro::Task<>()>;

    /// What escapes an action is logged under the tag.
    KeyedDebouncer(Scheduler &scheduler, QString tag);
    /// Forgets the waiting actions; an action already running goes on to its end.
    ~KeyedDebouncer();
    KeyedDebouncer(const KeyedDebouncer &) = delete;
    KeyedDebouncer &operator=(const KeyedDebouncer &) = delete;

    void debounce(const QString &key, std::chrono::milliseconds delay, Action action);
    /// Drops the key's waiting action, if any.
    void cancel(const QString &key);
    void cancelAll();
    [[nodiscard]] bool isPending(const QString &key) const { return m_pending.count(key) > 0; }

    /// Runs the key's waiting action now and completes when it has ended; an action of the key that the
    /// wait already started is awaited to its end. With neither it completes at once. Never throws.
    [[nodiscard]] QCoro::Task<> flush(QString key);

private:
    struct Pending {
        quint64 timer;
        Action action;
    };

    void fire(const QString &key);
    void run(const QString &key, Action action);

    Scheduler &m_scheduler;
    QString m_tag;
    std::map<QString, Pending> m_pending;
    std::map<QString, QFuture<void>> m_running;
};

} // namespace pdv
