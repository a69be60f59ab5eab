#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Creates, initializes and publishes the connectivity service.
class InitConnectivityService final : public BootInitalizer {
public:
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitConnectivityService"); }
};

} // namespace pdv
