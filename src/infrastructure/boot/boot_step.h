#pragma once

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// A start-up step that wires the process: subscribes listeners, creates and publishes services.
class BootInitalizer {
public:
    virtual ~BootInitalizer() = default;
    [[nodiscard]] virtual QCoro::Task<> init() = 0;
    /// The step's class name, for the start-up log.
    [[nodiscard]] virtual QString name() const = 0;
};

/// A start-up step that does one-off work at each start.
class BootService {
public:
    virtual ~BootService() = default;
    [[nodiscard]] virtual QCoro::Task<> execute() = 0;
    [[nodiscard]] virtual QString name() const = 0;
};

} // namespace pdv
