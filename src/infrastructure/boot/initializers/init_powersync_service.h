#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Opens the local database, which emits DatabaseReadyEvent.
class InitPowersyncService final : public BootInitalizer {
public:
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitPowersyncService"); }
};

} // namespace pdv
