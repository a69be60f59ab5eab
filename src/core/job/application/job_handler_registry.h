#pragma once

#include "core/job/application/registered_job.h"

#include <map>
#include <optional>

namespace pdv {

/// Which handler, policy and interval run each job key.
class JobHandlerRegistry {
public:
    /// Sets the key's entry, replacing an earlier one.
    void registerJob(JobKey key, RegisteredJob job);
    /// The key's entry, or none.
    [[nodiscard]] std::optional<RegisteredJob> get(JobKey key) const;

private:
    std::map<JobKey, RegisteredJob> m_entries;
};

} // namespace pdv
