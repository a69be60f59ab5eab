#pragma once

#include "infrastructure/platform/platform_channels.h"

namespace pdv {

/// Turns the Stone application's "paymentResult" calls (a URI text) into card-result events on the app
/// event bus. Installed once at boot, on a Stone terminal only.
class StoneEventBridge {
public:
    explicit StoneEventBridge(PlatformChannels &channels) : m_channels(&channels) {}
    void init();
    /// One call from the platform. Other methods get no value; a call that can't become an event fails
    /// back to the platform with nothing emitted.
    [[nodiscard]] static QCoro::Task<QVariant> handle(MethodCall call);

private:
    PlatformChannels *m_channels;
};

/// Turns the Cielo application's "paymentResult" and "paymentError" calls (a JSON text) into card-result
/// events on the app event bus. Installed once at boot, on a Cielo terminal only.
class CieloEventBridge {
public:
    explicit CieloEventBridge(PlatformChannels &channels) : m_channels(&channels) {}
    void init();
    [[nodiscard]] static QCoro::Task<QVariant> handle(MethodCall call);

private:
    PlatformChannels *m_channels;
};

} // namespace pdv
