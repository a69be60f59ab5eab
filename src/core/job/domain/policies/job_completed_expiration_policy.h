#pragma once

#include <QDateTime>

namespace pdv {

class Clock;

/// How long a finished job is kept before the clean-up deletes it: 24 hours.
class JobCompletedExpirationPolicy {
public:
    explicit JobCompletedExpirationPolicy(const Clock &clock) : m_clock(clock) {}
    /// The current local time minus 24 hours.
    [[nodiscard]] QDateTime deleteOlderThan() const;

private:
    const Clock &m_clock;
};

} // namespace pdv
