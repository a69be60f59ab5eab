#pragma once

#include "shared/async/scheduler.h"

#include <qcorotask.h>

#include <chrono>

namespace pdv {

/// Waits for work at most `limit` on the scheduler's time: true when it ended in time (what it threw in
/// time is rethrown), false on the limit. Work past the limit runs on unobserved, its outcome dropped, so it
/// must end by itself or be ended by the caller (closing its connection); it must keep alive what it uses.
/// The scheduler must outlive the work.
[[nodiscard]] QCoro::Task<bool> endsWithin(QCoro::Task<> work, Scheduler &scheduler, std::chrono::milliseconds limit);

} // namespace pdv
