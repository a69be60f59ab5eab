#include "infrastructure/boot/services/init_compartilhador_socket_io.h"

#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "infrastructure/services/websocket/socket_service.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/log/log_service.h"

#include <qcorofuture.h>

namespace pdv {

using namespace std::chrono_literals;

namespace {

SessionReauthPolicy *sharedReauthPolicy() {
    try {
        return &SessionReauthPolicy::shared();
    } catch (const StateError &) {
        return nullptr;
    }
}

// The re-login every authenticated call shares, so that the socket and the calls that met 401 together
// make one login.
QCoro::Task<SessionRenewal> renewSession(SessionReauthPolicy::Epoch presentedUnder) {
    SessionReauthPolicy *policy = sharedReauthPolicy();
    if (!policy) co_return SessionRenewal::refused;
    const QFuture<SessionLoginOutcome> renewing = policy->renewFor(presentedUnder);
    const SessionLoginOutcome outcome = co_await renewing;
    if (outcome.success) co_return SessionRenewal::renewed;
    co_return outcome.connectionFailure ? SessionRenewal::unreachable : SessionRenewal::refused;
}

} // namespace

InitCompartilhadorSocketIo::InitCompartilhadorSocketIo(SocketRegistry &registry,
                                                       std::shared_ptr<MesaSocketIoEventRegister> mesaEvents,
                                                       Scheduler &scheduler, TokenSource token)
    : m_registry(registry), m_mesaEvents(std::move(mesaEvents)), m_scheduler(scheduler), m_token(std::move(token)) {
    if (!m_token) m_token = [] { return getAuthToken(); };
}

QCoro::Task<> InitCompartilhadorSocketIo::execute() {
    SocketConfig config;
    config.url = Environment::get(QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"));
    // The server refuses a handshake without a session; the login opens the socket once there is one.
    if (m_token().isEmpty()) {
        LogService::i(tag + QStringLiteral(" Sem sessão: a conexão espera o login"));
        co_return;
    }
    config.path = QStringLiteral("/ws");
    config.transports = {QStringLiteral("websocket"), QStringLiteral("polling")};
    config.reconnectionAttempts = 999999;
    config.reconnectionDelay = 800ms;
    config.reconnectionDelayMax = 8000ms;
    config.timeout = 5000ms;
    // The re-logins ended when the token was presented: a refusal of it answered by one of them since (a
    // call that met 401) takes that one's outcome instead of logging in again.
    auto presentedUnder = std::make_shared<SessionReauthPolicy::Epoch>(0);
    config.authBuilder = [token = m_token, presentedUnder](Json &payload) {
        if (SessionReauthPolicy *policy = sharedReauthPolicy()) *presentedUnder = policy->epoch();
        payload = Json{{"token", QStringLiteral("Bearer ") + token()}};
    };
    config.renewAuth = [presentedUnder] { return renewSession(*presentedUnder); };

    const std::shared_ptr<SocketService> service = m_registry.registerService(
        key, std::make_shared<SocketService>(tag, std::move(config), m_scheduler));
    service->init();
    const std::shared_ptr<MesaSocketIoEventRegister> mesaEvents = m_mesaEvents;
    service->registerDomainListeners([mesaEvents](SocketIoClient &socket) { mesaEvents->registerOn(socket); });
    service->connect();
    co_return;
}

} // namespace pdv
