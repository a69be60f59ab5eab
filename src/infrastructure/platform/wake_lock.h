#pragma once

#include <memory>

namespace pdv {

/// Keeps the screen on while the terminal runs.
class WakeLock {
public:
    virtual ~WakeLock() = default;
    virtual void enable() = 0;
};

/// The platform's wake lock: the display-required execution state on Windows, nothing elsewhere.
[[nodiscard]] std::unique_ptr<WakeLock> makePlatformWakeLock();

} // namespace pdv
