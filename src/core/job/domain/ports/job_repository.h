#pragma once

#include "core/job/domain/entities/job_entity.h"
#include "shared/async/stream.h"

#include <QSet>
#include <qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

namespace pdv {

/// Where jobs are kept: every step of a job's life is one of these operations.
class JobRepository {
public:
    virtual ~JobRepository() = default;

    /// Plain insert; an id already stored fails.
    [[nodiscard]] virtual QCoro::Task<> add(JobEntity job) = 0;
    /// The single job of the key in any status, or none; two rows of the key is an error.
    [[nodiscard]] virtual QCoro::Task<std::optional<JobEntity>> getByKey(JobKey key) = 0;
    /// Pending jobs due at now, highest priority first, then earliest schedule; at most limit.
    [[nodiscard]] virtual QCoro::Task<std::vector<JobEntity>> findRunnableJobs(QDateTime now, int limit) = 0;
    /// The pending job with the earliest schedule, whatever its priority.
    [[nodiscard]] virtual QCoro::Task<std::optional<JobEntity>> findNextPendingJob() = 0;
    /// Takes the job only while it is still pending; true when it was taken.
    [[nodiscard]] virtual QCoro::Task<bool> tryMarkRunning(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<> markCompleted(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<> markFailed(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<> markExpired(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<> markWaitingNetwork(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<> markWaitingDependency(QString id) = 0;
    /// Back to pending with these attempts and this schedule; the lock time stays.
    [[nodiscard]] virtual QCoro::Task<> reschedule(QString id, int attempts, QDateTime scheduledAt) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteJob(QString id) = 0;
    /// Whether a job of the key is pending or parked; with a sale id, one whose payload "vendaId" is it.
    [[nodiscard]] virtual QCoro::Task<bool> hasQueuedJob(JobKey key, QString vendaId) = 0;
    /// Every waiting_network job back to pending, due now; the number moved.
    [[nodiscard]] virtual QCoro::Task<int> wakeWaitingNetworkJobs(QDateTime now) = 0;
    /// The sale ids of the key's jobs in waiting_dependency, again after each change of the table.
    [[nodiscard]] virtual Stream<QSet<QString>> watchWaitingDependencyVendaIds(JobKey key) = 0;
    /// The key's waiting_dependency jobs of these sales back to pending, due now; the number moved.
    [[nodiscard]] virtual QCoro::Task<int> wakeWaitingDependencyJobsByVendasIds(QDateTime now, JobKey key,
                                                                               QSet<QString> vendaIds) = 0;
    /// Running jobs locked longer ago than olderThan back to pending.
    [[nodiscard]] virtual QCoro::Task<> recoverStuckRunningJobs(std::chrono::minutes olderThan) = 0;
    /// Deletes completed jobs finished before the cut-off.
    [[nodiscard]] virtual QCoro::Task<> cleanupCompleted(QDateTime before) = 0;
    /// Deletes failed and expired jobs finished before the cut-off.
    [[nodiscard]] virtual QCoro::Task<> cleanupFailed(QDateTime before) = 0;
};

} // namespace pdv
