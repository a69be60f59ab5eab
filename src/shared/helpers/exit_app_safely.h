#pragma once

#include <qcorotask.h>

namespace pdv {

/// Asks the application to quit through its event loop, so the current handler finishes first.
[[nodiscard]] QCoro::Task<> exitAppSafely();

} // namespace pdv
