#pragma once

#include <qcorotask.h>

#include <exception>

namespace pdv {

struct JobEntity;

/// The contract of one kind of job: the work, whether its data is there, and the last word on failure.
class JobHandler {
public:
    virtual ~JobHandler() = default;
    /// Does the work; throwing is failure. A ConnectionError is told apart for jobs that need the internet.
    [[nodiscard]] virtual QCoro::Task<> call(JobEntity job) = 0;
    /// Whether the data the work needs is present; false parks the job without spending a retry.
    [[nodiscard]] virtual QCoro::Task<bool> canRun(JobEntity job);
    /// Called once with the last run's error when no retry is left, just before the job is failed.
    [[nodiscard]] virtual QCoro::Task<> onFailure(JobEntity job, std::exception_ptr error);
};

} // namespace pdv
