#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Subscribes the purge of expired query-cache entries to DatabaseReadyEvent.
class InitOnDbReadyListenners final : public BootInitalizer {
public:
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitOnDbReadyListenners"); }
};

} // namespace pdv
