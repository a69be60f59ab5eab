#pragma once

#include "infrastructure/boot/boot_step.h"

#include <memory>

namespace pdv {

class InfraServicesOnDbReady;

/// Subscribes the purge of expired query-cache entries to DatabaseReadyEvent.
class InitOnDbReadyListenners final : public BootInitalizer {
public:
    explicit InitOnDbReadyListenners(std::shared_ptr<InfraServicesOnDbReady> listener);
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitOnDbReadyListenners"); }

private:
    std::shared_ptr<InfraServicesOnDbReady> m_listener;
};

} // namespace pdv
