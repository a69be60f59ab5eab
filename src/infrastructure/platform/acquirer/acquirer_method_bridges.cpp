#include "infrastructure/platform/acquirer/acquirer_method_bridges.h"

#include "shared/helpers/json.h"

namespace pdv {

QCoro::Task<bool> StoneMethodBridge::isStoneDevice() const { return pdv::isStoneDevice(*m_channels); }

QCoro::Task<> StoneMethodBridge::sendPayDeeplink(Json request) const {
    co_await m_channels->invokeMethod(channel(), QStringLiteral("sendPayDeepLink"), std::move(request));
}

QCoro::Task<bool> CieloMethodBridge::isCieloDevice() const { return pdv::isCieloDevice(*m_channels); }

QCoro::Task<> CieloMethodBridge::sendPayDeeplink(Json request) const {
    co_await m_channels->invokeMethod(channel(), QStringLiteral("sendPayDeepLink"), std::move(request));
}

QCoro::Task<bool> PagseguroMethodBridge::isPagseguroDevice() const { return pdv::isPagseguroDevice(*m_channels); }

QCoro::Task<QVariant> PagseguroMethodBridge::pay(Json request) const {
    return m_channels->invokeMethod(channel(), QStringLiteral("pagSeguroPayment"), std::move(request));
}

QCoro::Task<> PagseguroMethodBridge::abortPayment() const {
    co_await m_channels->invokeMethod(channel(), QStringLiteral("pagSeguroAbortPayment"));
}

Stream<QVariantMap> PagseguroEventBridge::receiveBroadcastStream() const {
    return m_channels->receiveBroadcastStream(channel());
}

} // namespace pdv
