/*
 * Keeps one entry per job key in a map and hands out copies, so a later registration leaves
 * earlier copies unchanged.
 */
#include "core/job/application/job_handler_registry.h"

namespace pdv {

void JobHandlerRegistry::registerJob(JobKey key, RegisteredJob job) { m_entries[key] = std::move(job); }

std::optional<RegisteredJob> JobHandlerRegistry::get(JobKey key) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return std::nullopt;
    return it->second;
}

} // namespace pdv
