#pragma once

#include "infrastructure/boot/boot_step.h"

#include <functional>

namespace pdv {

class PlatformChannels;

/// The subscriptions of the application's event listeners to the app event bus; the subsystems that own
/// the listeners fill them in (an empty one subscribes nothing).
struct ApplicationListeners {
    std::function<void()> stonePaymentProcessed;
    std::function<void()> cieloPaymentProcessed;
    std::function<void()> uiEvent;
    std::function<void()> paymentSuccessful;
    std::function<void()> loginSucceeded;
    std::function<void()> cleanupClosedMesaCache;
    std::function<void()> cleanupPendingRemoteMesaDeletion;
};

/// Detects the platform and subscribes the application's event listeners: the acquirer's card-result
/// listener on a Stone or Cielo terminal, then the five that every platform has.
class InitApplicationListeners final : public BootInitalizer {
public:
    InitApplicationListeners(PlatformChannels &channels, ApplicationListeners listeners);
    [[nodiscard]] QCoro::Task<> init() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("InitApplicationListeners"); }

private:
    PlatformChannels &m_channels;
    ApplicationListeners m_listeners;
};

} // namespace pdv
