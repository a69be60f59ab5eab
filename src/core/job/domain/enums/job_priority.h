#pragma once

#include <QString>

namespace pdv {

/// Which of several due jobs is taken first; stored as its weight.
enum class JobPriority { high, normal, low };

/// 3 for high, 2 for normal, 1 for low.
[[nodiscard]] int jobPriorityWeight(JobPriority priority);
/// The text form, as in "JobPriority.high".
[[nodiscard]] QString jobPriorityText(JobPriority priority);
/// The first priority whose weight is weight; normal (and a warning "Unknown JobPriority weight: …")
/// for any other number.
[[nodiscard]] JobPriority jobPriorityFromWeight(qint64 weight);

} // namespace pdv
