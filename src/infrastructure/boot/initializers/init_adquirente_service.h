#pragma once

#include "infrastructure/boot/boot_step.h"

#include <functional>

namespace pdv {

class PlatformChannels;

/// The installers of the acquirers' event bridges, filled in by the payments subsystem.
struct AcquirerBridges {
    std::function<void()> stone;
    std::function<void()> cielo;
};

/// Detects the platform again and installs the acquirer's event bridge: Stone or Cielo only.
class InitAdquirenteService final : public BootInitalizer {
public:
    InitAdquirenteService(PlatformChannels &channels, AcquirerBridges bridges);
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitAdquirenteService"); }

private:
    PlatformChannels &m_channels;
    AcquirerBridges m_bridges;
};

} // namespace pdv
