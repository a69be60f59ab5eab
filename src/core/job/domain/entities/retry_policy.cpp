#include "core/job/domain/entities/retry_policy.h"

#include <algorithm>

namespace pdv {

std::chrono::milliseconds RetryPolicy::delayForNextAttempt(int n) const {
    return backoff ? backoff(n) : std::chrono::milliseconds(0);
}

std::chrono::milliseconds RetryPolicy::standardBackoff(int retry) {
    // Capped at 2^30 steps so a runaway count cannot overflow; no policy asks beyond retry 8.
    const int exponent = std::clamp(retry - 1, 0, 30);
    return std::chrono::milliseconds(2000LL << exponent);
}

} // namespace pdv
