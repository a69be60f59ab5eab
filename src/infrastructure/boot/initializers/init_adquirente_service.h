#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Detects the platform again and installs the acquirer's event bridge.
class InitAdquirenteService final : public BootInitalizer {
public:
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitAdquirenteService"); }
};

} // namespace pdv
