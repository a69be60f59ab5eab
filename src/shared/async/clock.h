#pragma once

#include <QDateTime>

namespace pdv {

/// Where the program reads the time, so that ages, TTLs and back-off are tested on virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    /// The current local time.
    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace pdv
