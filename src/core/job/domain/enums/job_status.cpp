/*
 * Converts job statuses to stored names and back through one table indexed by the enum's value.
 */
#include "core/job/domain/enums/job_status.h"

#include "shared/log/log_service.h"

#include <array>

namespace pdv {

namespace {
// The order must match the enum, since both directions cast between index and status:
// "waiting_network" at index 2 is JobStatus::waiting_network.
constexpr std::array<const char *, 7> names{"pending", "running",   "waiting_network", "waiting_dependency",
                                            "expired", "completed", "failed"};
} // namespace

QString jobStatusName(JobStatus status) { return QString::fromLatin1(names.at(static_cast<size_t>(status))); }

QString jobStatusText(JobStatus status) { return QStringLiteral("JobStatus.") + jobStatusName(status); }

JobStatus jobStatusFromName(const QString &name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i])) return static_cast<JobStatus>(i);
    }
    LogService::w(QStringLiteral("Unknown JobStatus: ") + name);
    return JobStatus::pending;
}

} // namespace pdv
