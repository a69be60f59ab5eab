/*
 * Detects the terminal, then calls the subscription callbacks one after another. The card-result
 * callback depends on the platform; the rest run regardless of it.
 */
#include "infrastructure/boot/initializers/init_application_listeners.h"

#include "infrastructure/platform/platform_channels.h"

namespace pdv {

namespace {
// Calling an empty std::function would throw std::bad_function_call, so unset entries, such as
// uiEvent when there is no payment navigator, are skipped here.
void subscribe(const std::function<void()> &listen) {
    if (listen) listen();
}
} // namespace

InitApplicationListeners::InitApplicationListeners(PlatformChannels &channels, ApplicationListeners listeners)
    : m_channels(channels), m_listeners(std::move(listeners)) {}

QCoro::Task<> InitApplicationListeners::init() {
    const PlataformOptions plataform = co_await discoverPlataform(m_channels);
    if (plataform == PlataformOptions::Stone) subscribe(m_listeners.stonePaymentProcessed);
    if (plataform == PlataformOptions::Cielo) subscribe(m_listeners.cieloPaymentProcessed);
    subscribe(m_listeners.uiEvent);
    subscribe(m_listeners.paymentSuccessful);
    subscribe(m_listeners.loginSucceeded);
    subscribe(m_listeners.cleanupClosedMesaCache);
    subscribe(m_listeners.cleanupPendingRemoteMesaDeletion);
}

} // namespace pdv
