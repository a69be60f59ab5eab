#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Detects the platform and subscribes the application's event listeners.
class InitApplicationListeners final : public BootInitalizer {
public:
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitApplicationListeners"); }
};

} // namespace pdv
