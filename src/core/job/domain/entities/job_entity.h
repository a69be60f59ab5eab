#pragma once

#include "core/job/domain/enums/job_key.h"
#include "core/job/domain/enums/job_priority.h"
#include "core/job/domain/enums/job_status.h"
#include "shared/sql/json_map.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace pdv {

class Clock;

/// One background job, as the engine, its repository and the job factories pass it around.
struct JobEntity {
    QString id;
    JobKey key = JobKey::unknown;
    /// The handler's arguments; the engine never looks inside.
    sql::JsonMap payload;
    /// The earliest moment at which the job may run (local time).
    QDateTime scheduledAt;
    JobStatus status = JobStatus::pending;
    /// The retries already spent.
    int attempts = 0;
    JobPriority priority = JobPriority::normal;
    /// From this moment on the job must no longer run; absent: never expires.
    std::optional<QDateTime> expiresAt;

    /// A new job, due now, pending, with a fresh version-4 UUID and no attempt spent.
    [[nodiscard]] static JobEntity defaults(JobKey key, sql::JsonMap payload, const Clock &clock,
                                            JobPriority priority = JobPriority::normal,
                                            std::optional<std::chrono::milliseconds> ttl = std::nullopt);

    bool operator==(const JobEntity &) const = default;
};

} // namespace pdv
