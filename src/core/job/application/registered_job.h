#pragma once

#include "core/job/domain/entities/retry_policy.h"
#include "core/job/domain/enums/job_key.h"
#include "core/job/domain/ports/job_handler.h"

#include <chrono>
#include <memory>
#include <optional>

namespace pdv {

/// What the registry keeps for a key: its handler, retry policy, interval and need of the internet.
struct RegisteredJob {
    std::shared_ptr<JobHandler> handler;
    RetryPolicy retryPolicy;
    /// Present for a recurring job: it runs again this long after each success.
    std::optional<std::chrono::milliseconds> interval;
    /// Not started while stably offline; a ConnectionError parks it instead of spending a retry.
    bool requiresInternet = false;
};

/// One line of the engine's registration table.
struct ToRegisterJob {
    JobKey key = JobKey::unknown;
    std::shared_ptr<JobHandler> handler;
    RetryPolicy retryPolicy;
    std::optional<std::chrono::milliseconds> interval;
    bool requiresInternet = false;

    [[nodiscard]] RegisteredJob registered() const { return {handler, retryPolicy, interval, requiresInternet}; }
};

} // namespace pdv
