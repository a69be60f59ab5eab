#include "infrastructure/platform/acquirer/acquirer_method_bridges.h"

#include "shared/helpers/json.h"

namespace pdv {

QCoro::Task<bool> StoneMethodBridge::isStoneDevice() const { return pdv::isStoneDevice(*m_channels); }

QCoro::Task<> StoneMethodBridge::sendPayDeeplink(Json request) const {
    // The call is made in its own statement: no argument temporary may live across the suspension.
    QCoro::Task<QVariant> sending = m_channels->invokeMethod(channel(), QStringLiteral("sendPayDeepLink"), std::move(request));
    co_await std::move(sending);
}

QCoro::Task<bool> CieloMethodBridge::isCieloDevice() const { return pdv::isCieloDevice(*m_channels); }

QCoro::Task<> CieloMethodBridge::sendPayDeeplink(Json request) const {
    // The call is made in its own statement: no argument temporary may live across the suspension.
    QCoro::Task<QVariant> sending = m_channels->invokeMethod(channel(), QStringLiteral("sendPayDeepLink"), std::move(request));
    co_await std::move(sending);
}

QCoro::Task<bool> PagseguroMethodBridge::isPagseguroDevice() const { return pdv::isPagseguroDevice(*m_channels); }

QCoro::Task<QVariant> PagseguroMethodBridge::pay(Json request) const {
    return m_channels->invokeMethod(channel(), QStringLiteral("pagSeguroPayment"), std::move(request));
}

QCoro::Task<> PagseguroMethodBridge::abortPayment() const {
    QCoro::Task<QVariant> aborting = m_channels->invokeMethod(channel(), QStringLiteral("pagSeguroAbortPayment"));
    co_await std::move(aborting);
}

Stream<QVariantMap> PagseguroEventBridge::receiveBroadcastStream() const {
    return m_channels->receiveBroadcastStream(channel());
}

} // namespace pdv
