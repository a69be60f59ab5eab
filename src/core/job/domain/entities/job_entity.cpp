/*
 * Builds new job records, reading the clock once so that the due time and the expiry share one
 * starting moment: with a ttl of 5000 ms, the job expires exactly 5 s after it falls due.
 */
#include "core/job/domain/entities/job_entity.h"

#include "shared/async/clock.h"

#include <QUuid>

namespace pdv {

JobEntity JobEntity::defaults(JobKey key, sql::JsonMap payload, const Clock &clock, JobPriority priority,
                              std::optional<std::chrono::milliseconds> ttl) {
    JobEntity job;
    const QDateTime now = clock.now();
    if (ttl) job.expiresAt = now.addMSecs(ttl->count());
    job.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    job.key = key;
    job.payload = std::move(payload);
    job.scheduledAt = now;
    job.status = JobStatus::pending;
    job.attempts = 0;
    job.priority = priority;
    return job;
}

} // namespace pdv
