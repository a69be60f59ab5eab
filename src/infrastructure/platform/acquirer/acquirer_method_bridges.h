#pragma once

#include "infrastructure/platform/platform_channels.h"

namespace pdv {

/// The Stone terminal's application, over "stoneChannel".
class StoneMethodBridge {
public:
    explicit StoneMethodBridge(PlatformChannels &channels) : m_channels(&channels) {}
    [[nodiscard]] static QString channel() { return QStringLiteral("stoneChannel"); }
    [[nodiscard]] QCoro::Task<bool> isStoneDevice() const;
    /// Hands the payment request to the terminal; its outcome comes back later as "paymentResult".
    [[nodiscard]] QCoro::Task<> sendPayDeeplink(Json request) const;

private:
    PlatformChannels *m_channels;
};

/// The Cielo terminal's application, over "cieloChannel".
class CieloMethodBridge {
public:
    explicit CieloMethodBridge(PlatformChannels &channels) : m_channels(&channels) {}
    [[nodiscard]] static QString channel() { return QStringLiteral("cieloChannel"); }
    [[nodiscard]] QCoro::Task<bool> isCieloDevice() const;
    /// Hands the payment request to the terminal; its outcome comes back later as "paymentResult" or
    /// "paymentError".
    [[nodiscard]] QCoro::Task<> sendPayDeeplink(Json request) const;

private:
    PlatformChannels *m_channels;
};

/// The PagBank terminal's application, over "pagseguroChannel".
class PagseguroMethodBridge {
public:
    explicit PagseguroMethodBridge(PlatformChannels &channels) : m_channels(&channels) {}
    [[nodiscard]] static QString channel() { return QStringLiteral("pagseguroChannel"); }
    [[nodiscard]] QCoro::Task<bool> isPagseguroDevice() const;
    /// The terminal's answer: "STARTED" when it began the payment.
    [[nodiscard]] QCoro::Task<QVariant> pay(Json request) const;
    [[nodiscard]] QCoro::Task<> abortPayment() const;

private:
    PlatformChannels *m_channels;
};

/// The PagBank terminal's progress events, on "pagSeguroEventChannel".
class PagseguroEventBridge {
public:
    explicit PagseguroEventBridge(PlatformChannels &channels) : m_channels(&channels) {}
    [[nodiscard]] static QString channel() { return QStringLiteral("pagSeguroEventChannel"); }
    [[nodiscard]] Stream<QVariantMap> receiveBroadcastStream() const;

private:
    PlatformChannels *m_channels;
};

} // namespace pdv
