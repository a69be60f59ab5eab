#pragma once

#include "core/job/domain/ports/job_handler.h"

#include <memory>

namespace pdv {

class Clock;
class JobRepository;

/// The clean_up_jobs job: deletes finished jobs older than 24 hours.
class CleanupJobsHandler final : public JobHandler {
public:
    CleanupJobsHandler(std::shared_ptr<JobRepository> repository, const Clock &clock);
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    std::shared_ptr<JobRepository> m_repository;
    const Clock &m_clock;
};

} // namespace pdv
