/*
 * Runs stored jobs one after another and records each outcome in the repository. tick() allows a
 * single pass at a time: it writes back the jobs held for lack of disk space, drains the runnable
 * jobs in batches, and then arranges the next tick. process() locks a job, runs it through
 * runLocked and gives a failure to handleFailure, which parks, retries or ends the job. A tick
 * requested during a pass only sets m_rerun. Once stop() has set m_stopped, no further pass
 * begins.
 */
#include "core/job/application/job_engine.h"

#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pdv {

namespace {

const QString tag = QStringLiteral("(JOBS): ");

QString named(const JobEntity &job) { return jobKeyName(job.key) + QStringLiteral(" (") + job.id + u')'; }

// Rethrowing is how the type behind an exception_ptr is found out.
bool isConnectionError(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

JobEngine::JobEngine(std::shared_ptr<JobRepository> repository, std::shared_ptr<JobHandlerRegistry> registry,
                     const Clock &clock, Scheduler &scheduler)
    : m_repository(std::move(repository)), m_registry(std::move(registry)), m_clock(clock), m_scheduler(scheduler) {}

// A timer left behind holds only a weak reference, so the scheduler need not be touched here.
JobEngine::~JobEngine() = default;

QCoro::Task<> JobEngine::enqueue(JobEntity job) {
    co_await m_repository->add(job);
    // The job is stored before this, so the pass can find it. The tick is detached: the caller
    // waits for the insert, not for the job's run.
    detach(tick(), QStringLiteral("JOBS"));
}

QCoro::Task<> JobEngine::enqueueIfNotEnqueued(JobEntity job, QString vendaId) {
    const bool queued = co_await m_repository->hasQueuedJob(job.key, vendaId);
    if (queued) {
        if (vendaId.isEmpty()) {
            LogService::d(tag + QStringLiteral("Queued job already exists for key ") + jobKeyName(job.key) +
                          QStringLiteral(". Skipping enqueue."));
        } else {
            LogService::d(tag + QStringLiteral("Queued job already exists for key ") + jobKeyName(job.key) +
                          QStringLiteral(" and vendaId ") + vendaId + QStringLiteral(". Skipping enqueue."));
        }
        co_return;
    }
    co_await enqueue(std::move(job));
}

QCoro::Task<> JobEngine::enqueueIfNotExists(JobEntity job) {
    // The lookup takes no sale id, so one existing job of the key blocks the enqueue whatever sale
    // it belongs to. Use enqueueIfNotEnqueued to tell sales apart.
    const std::optional<JobEntity> existing = co_await m_repository->getByKey(job.key);
    if (existing) {
        LogService::d(tag + QStringLiteral("Job with key ") + jobKeyName(job.key) +
                      QStringLiteral(" already exists. Skipping enqueue."));
        co_return;
    }
    co_await enqueue(std::move(job));
}

QCoro::Task<> JobEngine::tick() {
    if (m_stopped) co_return;
    // Every job writes its outcome: with no room for it, a pass would only fail again.
    if (DiskSpace::isFull()) co_return;
    if (m_running) {
        // The running pass reads this when it runs out of jobs and searches again, so a job added
        // meanwhile is not left waiting.
        m_rerun = true;
        co_return;
    }
    // The pass may outlive the caller's reference to the engine.
    const std::shared_ptr<JobEngine> self = shared_from_this();
    m_running = true;
    std::exception_ptr failure;
    try {
        // Held jobs come first because their rows are still locked from the run that failed. If
        // the write fails again, the pass does not start.
        co_await releaseHeldJobs();
        co_await runPass();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared after a failure too; otherwise each later tick would stop at the m_running check.
    m_running = false;
    // A full disk is reported and not rethrown. The return comes before scheduleNextTick, so this
    // path sets no timer.
    if (failure && isDiskFull(failure)) {
        DiskSpace::reportFull(QStringLiteral("as tarefas em segundo plano (impressões, notas fiscais) não foram "
                                             "atualizadas; elas continuam quando houver espaço"));
        co_return;
    }
    // Other failures reach the caller, and they skip scheduleNextTick as well.
    if (failure) std::rethrow_exception(failure);
    if (m_stopped) co_return;
    co_await scheduleNextTick();
}

QCoro::Task<> JobEngine::runPass() {
    do {
        m_rerun = false;
        for (;;) {
            if (m_stopped) co_return;
            // At most 10 jobs at a time, with the clock read afresh: 23 due jobs come as 10, 10
            // and 3, and an empty list ends the loop. Processing has to take a job out of the
            // runnable ones, or it would be fetched again.
            const std::vector<JobEntity> jobs = co_await m_repository->findRunnableJobs(m_clock.now(), 10);
            if (jobs.empty()) break;
            for (const JobEntity &job : jobs) {
                if (m_stopped) co_return;
                const JobEntity current = job;
                co_await process(current);
            }
        }
    } while (m_rerun);
}

// Gives a locked job back with its attempts and time unchanged. On a full disk this write can fail
// too; the job then waits in m_heldForSpace, its row still locked, until releaseHeldJobs writes
// it.
QCoro::Task<> JobEngine::releaseForSpace(JobEntity job) {
    std::exception_ptr failure;
    try {
        co_await m_repository->reschedule(job.id, job.attempts, job.scheduledAt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(tag + QStringLiteral("Job kept in memory until the disk has room: ") + named(job), failure);
        m_heldForSpace.push_back(std::move(job));
    }
}

QCoro::Task<> JobEngine::releaseHeldJobs() {
    while (!m_heldForSpace.empty()) {
        const JobEntity job = m_heldForSpace.back();
        co_await m_repository->reschedule(job.id, job.attempts, job.scheduledAt);
        // Removed only once its row is written: if reschedule throws, the job stays in the list
        // for the next tick.
        m_heldForSpace.pop_back();
    }
}

namespace {

// One set for the whole process, created on first use and shared by the engines in it.
QSet<QString> &runningHere() {
    static QSet<QString> ids;
    return ids;
}

// Marks a job as run by this process for as long as its run lasts, however the run ends.
class RunningHere {
public:
    explicit RunningHere(QString id) : m_id(std::move(id)) { runningHere().insert(m_id); }
    ~RunningHere() { runningHere().remove(m_id); }
    // Not copyable, because the first copy destroyed would remove the id while the run is still
    // going on.
    RunningHere(const RunningHere &) = delete;
    RunningHere &operator=(const RunningHere &) = delete;

private:
    QString m_id;
};

} // namespace

// Returns a copy, so the caller holds a snapshot that later runs do not change.
QSet<QString> JobEngine::runningInThisProcess() { return runningHere(); }

QCoro::Task<> JobEngine::process(JobEntity job) {
    // A job with an unknown key is deleted, with its payload kept in the log. A known key without
    // a handler is only marked failed below, so its row remains.
    if (job.key == JobKey::unknown) {
        LogService::w(tag + QStringLiteral("Skipping job with unknown key: ") + job.id);
        co_await m_repository->deleteJob(job.id);
        LogService::w(tag + QStringLiteral("Deleted job with unknown key: ") + job.payload.toText());
        co_return;
    }
    const std::optional<RegisteredJob> entry = m_registry->get(job.key);
    if (!entry) {
        LogService::w(tag + QStringLiteral("No handler registered for job key: ") + jobKeyText(job.key));
        co_await m_repository->markFailed(job.id);
        co_return;
    }
    // Set before the lock is asked for, so the row is never locked by this process while its id is
    // missing from runningInThisProcess().
    const RunningHere marca(job.id);
    const bool locked = co_await m_repository->tryMarkRunning(job.id);
    if (!locked) {
        LogService::w(tag + QStringLiteral("Failed to lock job: ") + job.id +
                      QStringLiteral(". It might be processed by another worker."));
        co_return;
    }

    // From here on the job is locked: whatever fails is handled as the run's failure, so no job is left
    // running behind a pass that went on.
    std::exception_ptr failure;
    try {
        co_await runLocked(job, *entry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (isDiskFull(failure)) {
        // Not the job's fault: it keeps its retries and runs again once there is room.
        co_await releaseForSpace(job);
        // Goes up to tick(), which ends the pass and reports the full disk; going on would only
        // run further jobs whose outcome can't be written.
        std::rethrow_exception(failure);
    }

    std::exception_ptr aborted;
    try {
        co_await handleFailure(job, *entry, failure);
    } catch (...) {
        aborted = std::current_exception();
    }
    if (!aborted) co_return;
    // Recording the failure failed too (the database, most likely): hand the job back to pending before
    // the pass ends, so the next pass takes it again instead of leaving it locked until a restart.
    std::exception_ptr released;
    try {
        co_await m_repository->reschedule(job.id, job.attempts, job.scheduledAt);
    } catch (...) {
        released = std::current_exception();
    }
    if (released) LogService::e(tag + QStringLiteral("Failed to release job: ") + named(job), released);
    // The pass ends with the error from recording the failure; the job's own error was already
    // logged at the top of handleFailure.
    std::rethrow_exception(aborted);
}

// Runs a locked job. Each early exit writes a state of its own before returning, since the row
// would otherwise stay locked. Expiry is checked first, so an expired job is not parked to wait
// for the network or a dependency.
QCoro::Task<> JobEngine::runLocked(JobEntity job, RegisteredJob entry) {
    const QDateTime now = m_clock.now();
    if (isExpired(job, now)) {
        co_await m_repository->markExpired(job.id);
        LogService::w(tag + QStringLiteral("Job expired before execution. Marked as expired: ") + named(job));
        co_return;
    }
    if (entry.requiresInternet && TovraAppServices::connectivityService().isStableOffline()) {
        co_await m_repository->markWaitingNetwork(job.id);
        LogService::w(tag +
                      QStringLiteral("Job requires internet and device is offline. Moved to waiting_network "
                                     "without consuming retry: ") +
                      named(job));
        co_return;
    }
    // An exception thrown by canRun counts as a failed run, because process() catches around this
    // whole method.
    const bool ready = co_await entry.handler->canRun(job);
    if (!ready) {
        co_await m_repository->markWaitingDependency(job.id);
        LogService::i(tag +
                      QStringLiteral("Job dependency not ready. Moved to waiting_dependency without consuming "
                                     "retry: ") +
                      named(job));
        co_return;
    }
    co_await entry.handler->call(job);
    if (entry.interval) {
        // The clock is read again, so the interval counts from the end of the run: with 60
        // seconds, a run from 10:00:00 to 10:00:05 is followed by one at 10:01:05. The attempts go
        // back to 0.
        const QDateTime next = m_clock.now().addMSecs(entry.interval->count());
        co_await m_repository->reschedule(job.id, 0, next);
    } else {
        co_await m_repository->markCompleted(job.id);
    }
    LogService::i(tag + QStringLiteral("Job completed successfully: ") + named(job));
}

// Decides what becomes of a job whose run threw: parked or expired after a lost connection,
// rescheduled while retries remain, and otherwise reported to its handler and then closed or moved
// to its next interval.
QCoro::Task<> JobEngine::handleFailure(JobEntity job, RegisteredJob entry, std::exception_ptr error) {
    LogService::e(tag + QStringLiteral("Job execution failed: ") + jobKeyName(job.key) + u' ' + job.id, error);
    // Both conditions are needed: a ConnectionError from a job not registered as needing the
    // internet uses up a retry like any other failure.
    if (entry.requiresInternet && isConnectionError(error)) {
        if (isExpired(job, m_clock.now())) {
            co_await m_repository->markExpired(job.id);
            LogService::w(tag + QStringLiteral("Job expired after connectivity failure. Marked as expired: ") +
                          named(job));
        } else {
            co_await m_repository->markWaitingNetwork(job.id);
            LogService::w(tag +
                          QStringLiteral("Job failed due to connectivity. Moved to waiting_network without "
                                         "consuming retry: ") +
                          named(job));
        }
        co_return;
    }
    // With maxRetries 3, failures at attempts 0, 1 and 2 schedule retries 1, 2 and 3, and the
    // failure at attempts 3 goes on to onFailure: four runs in all.
    if (job.attempts < entry.retryPolicy.maxRetries) {
        const int n = job.attempts + 1;
        const QDateTime next = m_clock.now().addMSecs(entry.retryPolicy.delayForNextAttempt(n).count());
        co_await m_repository->reschedule(job.id, n, next);
        LogService::w(tag + QStringLiteral("Job rescheduled for retry #") + QString::number(n) +
                      QStringLiteral(" after failure: ") + named(job));
        co_return;
    }
    // An exception from the callback is logged and goes no further, so the job's final state is
    // still written below.
    std::exception_ptr callbackFailure;
    try {
        co_await entry.handler->onFailure(job, error);
    } catch (...) {
        callbackFailure = std::current_exception();
    }
    if (callbackFailure) {
        LogService::e(tag + QStringLiteral("onFailure callback failed for job: ") + jobKeyName(job.key) + u' ' +
                          job.id,
                      callbackFailure);
    }
    if (entry.interval) {
        // A recurring job keeps its one row alive: a failed run waits for the next interval instead of
        // leaving the periodic work dead until the clean-up removes the row a day later.
        const QDateTime next = m_clock.now().addMSecs(entry.interval->count());
        co_await m_repository->reschedule(job.id, 0, next);
        LogService::w(tag + QStringLiteral("Recurring job failed. Rescheduled for its next run: ") + named(job));
        co_return;
    }
    co_await m_repository->markFailed(job.id);
}

bool JobEngine::isExpired(const JobEntity &job, const QDateTime &at) const {
    // The expiry instant itself already counts as expired; a job without an expiry date never
    // expires.
    return job.expiresAt && at >= *job.expiresAt;
}

QCoro::Task<> JobEngine::scheduleNextTick() {
    const std::optional<JobEntity> next = co_await m_repository->findNextPendingJob();
    if (!next) {
        cancelTimer();
        co_return;
    }
    // Milliseconds until the next pending job: 30000 for one due in half a minute, zero or
    // negative for one already due.
    const qint64 delay = m_clock.now().msecsTo(next->scheduledAt);
    if (delay > 0) {
        // The old timer goes first, so the engine keeps at most one pending.
        cancelTimer();
        const std::weak_ptr<JobEngine> weak = weak_from_this();
        m_nextTick = m_scheduler.schedule(std::chrono::milliseconds(delay), [weak] {
            const auto engine = weak.lock();
            if (!engine) return;
            // The timer has fired, so its handle is dropped before cancelTimer could be asked to
            // cancel a spent one.
            engine->m_nextTick.reset();
            engine->queueTick();
        });
    } else {
        // Already due: a tick is queued on the event loop instead of awaited here, so ticks do not
        // nest inside one another.
        queueTick();
    }
}

void JobEngine::cancelTimer() {
    if (m_nextTick) m_scheduler.cancel(*m_nextTick);
    m_nextTick.reset();
}

void JobEngine::queueTick() {
    // Weak, so a queued call does not keep the engine alive; if the engine is gone when its turn
    // comes, nothing happens.
    const std::weak_ptr<JobEngine> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (const auto engine = weak.lock()) detach(engine->tick(), QStringLiteral("JOBS"));
        },
        Qt::QueuedConnection);
}

QCoro::Task<> JobEngine::onNetworkRestored() {
    const int woken = co_await m_repository->wakeWaitingNetworkJobs(m_clock.now());
    if (woken > 0) {
        LogService::i(tag + QStringLiteral("Woke ") + QString::number(woken) +
                      QStringLiteral(" job(s) waiting for network. Triggering tick."));
    }
    // Runs even when no job was woken, so other due jobs get their pass too.
    co_await tick();
}

// Does not interrupt the job in progress: the pass checks m_stopped before the next job. A tick
// already queued still arrives but returns at its first check.
void JobEngine::stop() {
    m_stopped = true;
    cancelTimer();
}

} // namespace pdv
