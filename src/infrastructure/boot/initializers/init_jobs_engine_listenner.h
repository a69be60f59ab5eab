#pragma once

#include "infrastructure/boot/boot_step.h"

#include <memory>

namespace pdv {

class EngineInitializer;

/// Subscribes the job engine's start to DatabaseReadyEvent and its stop to DatabaseClosedEvent.
class InitJobsEngineListenner final : public BootInitalizer {
public:
    explicit InitJobsEngineListenner(std::shared_ptr<EngineInitializer> initializer);
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitJobsEngineListenner"); }

private:
    std::shared_ptr<EngineInitializer> m_initializer;
};

} // namespace pdv
