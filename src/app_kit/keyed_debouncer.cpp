/*
 * Delays coroutine actions by key and lets a caller wait for their end. A waiting action sits in
 * m_pending with its timer; when the timer fires or flush is called, the entry leaves that map and
 * run starts it, leaving a future in m_running for flush to await. Cancelling reaches waiting
 * entries only.
 */
#include "app_kit/keyed_debouncer.h"

#include "shared/async/detach.h"
#include "shared/async/scheduler.h"
#include "shared/log/log_service.h"

#include <QPromise>

#include <QCoro/QCoroFuture>

#include <memory>

namespace pdv {

namespace {

// Takes its arguments by value and uses nothing of the debouncer, so it can outlive it; the
// action's captures stay alive in this frame while the work runs.
QCoro::Task<> runDebounced(KeyedDebouncer::Action action, std::shared_ptr<QPromise<void>> done, QString tag) {
    std::exception_ptr failure;
    try {
        QCoro::Task<> work = action();
        co_await std::move(work);
    } catch (...) {
        // Catching here lets a failed action reach finish() too; without that, a flush waiting on
        // the future would not resume.
        failure = std::current_exception();
    }
    if (failure) LogService::e(QStringLiteral("(%1): falha na ação adiada").arg(tag), failure);
    done->finish();
}

} // namespace

KeyedDebouncer::KeyedDebouncer(Scheduler &scheduler, QString tag) : m_scheduler(scheduler), m_tag(std::move(tag)) {}

KeyedDebouncer::~KeyedDebouncer() {
    // The scheduled callbacks capture this, so their timers must not outlive the object.
    cancelAll();
}

void KeyedDebouncer::debounce(const QString &key, std::chrono::milliseconds delay, Action action) {
    cancel(key);
    if (delay <= std::chrono::milliseconds::zero()) {
        run(key, std::move(action));
        return;
    }
    const quint64 timer = m_scheduler.schedule(delay, [this, key] { fire(key); });
    m_pending.insert_or_assign(key, Pending{timer, std::move(action)});
}

void KeyedDebouncer::cancel(const QString &key) {
    const auto it = m_pending.find(key);
    if (it == m_pending.end()) return;
    m_scheduler.cancel(it->second.timer);
    m_pending.erase(it);
}

void KeyedDebouncer::cancelAll() {
    for (const auto &[key, pending] : m_pending) m_scheduler.cancel(pending.timer);
    m_pending.clear();
}

void KeyedDebouncer::fire(const QString &key) {
    const auto it = m_pending.find(key);
    if (it == m_pending.end()) return;
    Action action = std::move(it->second.action);
    // The entry is erased before the action runs, so the action may debounce its own key again
    // without losing the new entry.
    m_pending.erase(it);
    run(key, std::move(action));
}

void KeyedDebouncer::run(const QString &key, Action action) {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_running.insert_or_assign(key, done->future());
    detach(runDebounced(std::move(action), done, m_tag), m_tag);
}

QCoro::Task<> KeyedDebouncer::flush(QString key) {
    if (const auto it = m_pending.find(key); it != m_pending.end()) {
        m_scheduler.cancel(it->second.timer);
        Action action = std::move(it->second.action);
        m_pending.erase(it);
        run(key, std::move(action));
    }
    const auto running = m_running.find(key);
    if (running == m_running.end()) co_return;
    // Copied out of the map, because the entry may be replaced or destroyed during the wait.
    QFuture<void> ending = running->second;
    // The debouncer may be gone once this resumes: nothing of it is touched after the wait.
    if (!ending.isFinished()) co_await ending;
}

} // namespace pdv
