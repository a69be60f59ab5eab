#pragma once

#include <QString>

namespace pdv {

/// Where a job stands; each value is stored as its own name.
enum class JobStatus {
    pending,
    running,
    waiting_network,
    waiting_dependency,
    expired,
    completed,
    failed,
};

/// The stored name, as in "waiting_network".
[[nodiscard]] QString jobStatusName(JobStatus status);
/// The text form, as in "JobStatus.pending".
[[nodiscard]] QString jobStatusText(JobStatus status);
/// The status whose name is name; pending (and a warning "Unknown JobStatus: …") for any other text.
[[nodiscard]] JobStatus jobStatusFromName(const QString &name);

} // namespace pdv
