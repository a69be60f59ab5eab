/*
 * Deletes old completed jobs first, then failed ones, each with a cut-off from the same expiration
 * policy. The job passed in is ignored. An error in either deletion ends the run before the log
 * line, so that line means both went through.
 */
#include "core/job/handlers/cleanup_jobs_handler.h"

#include "core/job/domain/policies/job_completed_expiration_policy.h"
#include "core/job/domain/ports/job_repository.h"
#include "shared/log/log_service.h"

namespace pdv {

CleanupJobsHandler::CleanupJobsHandler(std::shared_ptr<JobRepository> repository, const Clock &clock)
    : m_repository(std::move(repository)), m_clock(clock) {}

QCoro::Task<> CleanupJobsHandler::call(JobEntity) {
    const JobCompletedExpirationPolicy policy(m_clock);
    const QDateTime completedBefore = policy.deleteOlderThan();
    const QDateTime failedBefore = policy.deleteOlderThan();
    co_await m_repository->cleanupCompleted(completedBefore);
    co_await m_repository->cleanupFailed(failedBefore);
    LogService::i(QStringLiteral("(JOBS): Old finished jobs removed."));
}

} // namespace pdv
