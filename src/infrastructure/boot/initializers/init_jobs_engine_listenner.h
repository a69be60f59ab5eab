#pragma once

#include "infrastructure/boot/boot_step.h"

namespace pdv {

/// Subscribes the job engine's start to DatabaseReadyEvent and its stop to DatabaseClosedEvent.
class InitJobsEngineListenner final : public BootInitalizer {
public:
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitJobsEngineListenner"); }
};

} // namespace pdv
