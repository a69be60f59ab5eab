#pragma once

#include <chrono>
#include <functional>

namespace pdv {

/// How often a failed job is tried again, and after how long.
struct RetryPolicy {
    using Backoff = std::function<std::chrono::milliseconds(int retry)>;

    /// The retries a failed run may still get; 0: the first failure is final.
    int maxRetries = 0;
    /// The delay before retry n (1 for the first retry); none: no delay.
    Backoff backoff;

    /// The delay before retry n: the back-off's answer, or zero without a back-off.
    [[nodiscard]] std::chrono::milliseconds delayForNextAttempt(int n) const;

    /// 2 s for retry 1, doubling each time: 2 s × 2^(n−1).
    [[nodiscard]] static std::chrono::milliseconds standardBackoff(int retry);
};

} // namespace pdv
