#pragma once

#include "core/job/domain/ports/job_repository.h"

#include <memory>

namespace pdv {

class AppDatabase;
struct Job;
namespace sql {
class Connection;
}

/// The jobs table behind the job repository port: the only code that touches it. Keeps no state.
class JobDbRepository final : public JobRepository {
public:
    /// The database is kept alive while the repository lives; once closed, every call fails.
    explicit JobDbRepository(std::shared_ptr<AppDatabase> database);

    [[nodiscard]] QCoro::Task<> add(JobEntity job) override;
    [[nodiscard]] QCoro::Task<std::optional<JobEntity>> getByKey(JobKey key) override;
    [[nodiscard]] QCoro::Task<std::vector<JobEntity>> findRunnableJobs(QDateTime now, int limit) override;
    [[nodiscard]] QCoro::Task<std::optional<JobEntity>> findNextPendingJob() override;
    [[nodiscard]] QCoro::Task<bool> tryMarkRunning(QString id) override;
    [[nodiscard]] QCoro::Task<> markCompleted(QString id) override;
    [[nodiscard]] QCoro::Task<> markFailed(QString id) override;
    [[nodiscard]] QCoro::Task<> markExpired(QString id) override;
    [[nodiscard]] QCoro::Task<> markWaitingNetwork(QString id) override;
    [[nodiscard]] QCoro::Task<> markWaitingDependency(QString id) override;
    [[nodiscard]] QCoro::Task<> reschedule(QString id, int attempts, QDateTime scheduledAt) override;
    [[nodiscard]] QCoro::Task<> deleteJob(QString id) override;
    [[nodiscard]] QCoro::Task<bool> hasQueuedJob(JobKey key, QString vendaId) override;
    [[nodiscard]] QCoro::Task<int> wakeWaitingNetworkJobs(QDateTime now) override;
    [[nodiscard]] Stream<QSet<QString>> watchWaitingDependencyVendaIds(JobKey key) override;
    [[nodiscard]] QCoro::Task<int> wakeWaitingDependencyJobsByVendasIds(QDateTime now, JobKey key,
                                                                       QSet<QString> vendaIds) override;
    [[nodiscard]] QCoro::Task<> recoverStuckRunningJobs(std::chrono::minutes olderThan) override;
    [[nodiscard]] QCoro::Task<> cleanupCompleted(QDateTime before) override;
    [[nodiscard]] QCoro::Task<> cleanupFailed(QDateTime before) override;

    /// Stores the job on a connection already in use, inside the caller's transaction: a write that promises
    /// the job commits with it or not at all.
    void write(sql::Connection &c, const JobEntity &job) const;

    /// Jobs marked running that no engine of this process runs (their process is gone) back to pending,
    /// each with the interrupted run counted as an attempt; the number taken up. A receipt print among
    /// them is marked as cut (PrintCheckoutJobFactory::interrompida): it may have printed already.
    [[nodiscard]] QCoro::Task<int> takeUpJobsLeftRunning(QSet<QString> runningHere);

    /// A stored row as a job: unknown names fall back (unknown key, pending, normal) with a warning.
    [[nodiscard]] static JobEntity toEntity(const Job &row);

private:
    [[nodiscard]] QCoro::Task<> setStatus(QString id, QString status, bool finish, bool clearLock);

    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
