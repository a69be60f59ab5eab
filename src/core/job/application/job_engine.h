#pragma once

#include "core/job/application/job_handler_registry.h"
#include "core/job/domain/ports/job_repository.h"
#include "shared/async/scheduler.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>
#include <optional>

namespace pdv {

class Clock;

/// Runs the persistent background jobs: stores new ones, takes the due ones one at a time through their
/// handlers and records each outcome (done, retried, parked, expired, failed).
class JobEngine final : public std::enable_shared_from_this<JobEngine> {
public:
    /// Clock and scheduler must outlive the engine; make it with std::make_shared.
    JobEngine(std::shared_ptr<JobRepository> repository, std::shared_ptr<JobHandlerRegistry> registry,
              const Clock &clock, Scheduler &scheduler);
    ~JobEngine();
    JobEngine(const JobEngine &) = delete;
    JobEngine &operator=(const JobEngine &) = delete;

    /// Stores the job, then starts a pass without waiting for it. Fails only as the store fails.
    [[nodiscard]] QCoro::Task<> enqueue(JobEntity job);
    /// Stores nothing while a job of the key (and of this sale, when vendaId is not empty) is queued.
    [[nodiscard]] QCoro::Task<> enqueueIfNotEnqueued(JobEntity job, QString vendaId);
    /// Stores nothing while a job of the key exists in any status.
    [[nodiscard]] QCoro::Task<> enqueueIfNotExists(JobEntity job);
    /// One pass over the due jobs; returns at once while a pass is under way (which then runs again), and
    /// while the disk is known to be full: a write refused for space ends the pass, the job that met it goes
    /// back to pending without using a retry, and nothing runs until a write succeeds again.
    [[nodiscard]] QCoro::Task<> tick();
    /// Moves every job waiting for the network back to pending, then runs a pass.
    [[nodiscard]] QCoro::Task<> onNetworkRestored();

    /// Ends the engine's work: its timer is cancelled, no pass starts and a running pass ends after the
    /// current job. Used when the database closes.
    void stop();
    [[nodiscard]] bool stopped() const { return m_stopped; }
    [[nodiscard]] JobRepository &repository() const { return *m_repository; }
    /// The ids of the jobs the engines of this process are running now: any other job stored as running
    /// was left so by a process that is gone.
    [[nodiscard]] static QSet<QString> runningInThisProcess();

private:
    [[nodiscard]] QCoro::Task<> runPass();
    [[nodiscard]] QCoro::Task<> process(JobEntity job);
    [[nodiscard]] QCoro::Task<> runLocked(JobEntity job, RegisteredJob entry);
    [[nodiscard]] QCoro::Task<> handleFailure(JobEntity job, RegisteredJob entry, std::exception_ptr error);
    /// Hands a job that met a full disk back to pending as it was; kept in memory when even that fails.
    [[nodiscard]] QCoro::Task<> releaseForSpace(JobEntity job);
    [[nodiscard]] QCoro::Task<> releaseHeldJobs();
    [[nodiscard]] QCoro::Task<> scheduleNextTick();
    [[nodiscard]] bool isExpired(const JobEntity &job, const QDateTime &at) const;
    void cancelTimer();
    /// Starts a tick on the event loop, after the current step.
    void queueTick();

    std::shared_ptr<JobRepository> m_repository;
    std::shared_ptr<JobHandlerRegistry> m_registry;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    bool m_running = false;
    bool m_rerun = false;
    bool m_stopped = false;
    std::optional<Scheduler::TimerId> m_nextTick;
    /// Jobs left running by a full disk, to hand back to pending once writes work again.
    std::vector<JobEntity> m_heldForSpace;
};

} // namespace pdv
