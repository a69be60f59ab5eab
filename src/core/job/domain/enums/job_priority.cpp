/*
 * Maps priorities to the weights they are stored as and to display text, and reads weights back by
 * trying each priority.
 */
#include "core/job/domain/enums/job_priority.h"

#include "shared/log/log_service.h"

namespace pdv {

int jobPriorityWeight(JobPriority priority) {
    switch (priority) {
    case JobPriority::high: return 3;
    case JobPriority::normal: return 2;
    case JobPriority::low: return 1;
    }
    // Reached only by a value outside the enum, which then weighs the same as normal.
    return 2;
}

QString jobPriorityText(JobPriority priority) {
    switch (priority) {
    case JobPriority::high: return QStringLiteral("JobPriority.high");
    case JobPriority::normal: return QStringLiteral("JobPriority.normal");
    case JobPriority::low: return QStringLiteral("JobPriority.low");
    }
    return {};
}

JobPriority jobPriorityFromWeight(qint64 weight) {
    for (JobPriority p : {JobPriority::high, JobPriority::normal, JobPriority::low}) {
        if (jobPriorityWeight(p) == weight) return p;
    }
    // A stored 0 or 7, for example, ends up here.
    LogService::w(QStringLiteral("Unknown JobPriority weight: ") + QString::number(weight));
    return JobPriority::normal;
}

} // namespace pdv
