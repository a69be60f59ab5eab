/*
 * Runs one socket.io connection from creation to disposal. init() builds the client and hooks its
 * events, and must come before connect(), which throws without a socket. The event handlers then
 * move m_link and choose the way back: the client's own reconnection, a timed connectLater(), or a
 * new login through renewThenConnect(). m_retries and m_renewed carry the history between
 * attempts, and a successful connection resets both. Timers and the pending login can outlast the
 * service, so they check a weak copy of m_alive before touching it.
 */
#include "infrastructure/services/websocket/socket_service.h"

#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "shared/log/log_service.h"

#include <algorithm>
#include <utility>

namespace pdv {

namespace {

// The first argument of a socket event as text.
QString argumentText(const Json &args) {
    // ["transport close"] gives transport close and [3] gives 3, the JSON text of the value; an
    // empty array or anything but an array gives an empty string.
    if (!args.is_array() || args.empty()) return {};
    const Json &first = args.front();
    if (first.is_string()) return first.get<QString>();
    return QString::fromStdString(first.dump());
}

} // namespace

SocketService::SocketService(QString tag, SocketConfig config, Scheduler &scheduler)
    : m_tag(std::move(tag)), m_config(std::move(config)), m_scheduler(scheduler) {}

// Callbacks test whether m_alive has expired and not the flag's value. It is the last member
// declared, hence the first destroyed, so the weak copies have expired before the client goes.
SocketService::~SocketService() {
    *m_alive = false;
    cancelRetry();
}

void SocketService::init() {
    if (m_socket) return;
    SocketIoOptions options;
    options.transports = m_config.transports;
    options.path = m_config.path;
    options.timeout = m_config.timeout;
    options.reconnection = true;
    options.reconnectionAttempts = m_config.reconnectionAttempts;
    options.reconnectionDelay = m_config.reconnectionDelay;
    options.reconnectionDelayMax = m_config.reconnectionDelayMax;
    m_socket = std::make_unique<SocketIoClient>(QUrl(m_config.url), options, m_scheduler);
    // The payload is set on the client, so this has to follow its creation.
    refreshAuth();
    registerInfraListeners();
}

SocketIoClient &SocketService::socket() const {
    if (!m_socket) throw StateError(m_tag + QStringLiteral(" Socket ainda não foi inicializado. Chame init()."));
    return *m_socket;
}

void SocketService::refreshAuth() {
    Json payload = Json::object();
    // Without a builder an empty object is presented.
    if (m_config.authBuilder) m_config.authBuilder(payload);
    m_socket->setAuth(payload);
}

void SocketService::registerInfraListeners() {
    SocketIoClient &s = *m_socket;
    s.on(QStringLiteral("connect"), [this](const Json &) {
        LogService::i(m_tag + QStringLiteral(" Conectado (id=") + m_socket->id() + QStringLiteral(")."));
        // A connection closes the history: the next refusal may ask for a login again, and the
        // next pause starts from the shortest.
        m_renewed = false;
        m_retries = 0;
        m_link.setValue(SocketLink::connected);
    });
    s.on(QStringLiteral("disconnect"), [this](const Json &args) {
        const QString reason = argumentText(args);
        LogService::w(m_tag + QStringLiteral(" Desconectado. reason=") + reason);
        // This reason means our own side disconnected, so nothing brings the connection back until
        // connect() is called.
        if (reason == QLatin1String("io client disconnect")) {
            m_link.setValue(SocketLink::idle);
            return;
        }
        m_link.setValue(SocketLink::connecting);
        // The server ended the session (a restart does): the client leaves coming back to us.
        if (reason == QLatin1String("io server disconnect")) connectLater();
    });
    s.on(QStringLiteral("connect_error"), [this](const Json &args) {
        LogService::e(m_tag + QStringLiteral(" ConnectError: ") + argumentText(args));
        // Only a refusal is handled here; after other errors the link state stays as it is.
        if (m_socket && m_socket->refused()) onRefused();
    });
    s.onManager(QStringLiteral("error"), [this](const Json &args) {
        LogService::e(m_tag + QStringLiteral(" Error: ") + argumentText(args));
    });
    s.onManager(QStringLiteral("reconnect_attempt"), [this](const Json &args) {
        // The client's own attempts do not pass through connect(), so the payload is rebuilt here
        // too; otherwise they would present the token of the last connect().
        refreshAuth();
        LogService::w(m_tag + QStringLiteral(" Reconnect attempt: ") + argumentText(args) +
                      QStringLiteral(" (auth atualizado)"));
    });
    s.onManager(QStringLiteral("reconnect"), [this](const Json &args) {
        LogService::i(m_tag + QStringLiteral(" Reconectado com sucesso após ") + argumentText(args) +
                      QStringLiteral(" tentativas."));
    });
    s.onManager(QStringLiteral("reconnect_error"), [this](const Json &args) {
        LogService::e(m_tag + QStringLiteral(" Reconnect error: ") + argumentText(args));
    });
    s.onManager(QStringLiteral("reconnect_failed"), [this](const Json &) {
        LogService::e(m_tag + QStringLiteral(" Reconnect FAILED (sem novas tentativas)."));
        // No retry is scheduled from here, so the link rests until the next connect().
        m_link.setValue(SocketLink::idle);
    });
}

void SocketService::onRefused() {
    // The first refusal since the last connection starts a login; if the new token is refused as
    // well, m_renewed is still set and the link ends as refused, so refusals and logins cannot
    // chase each other.
    if (!m_config.renewAuth || m_renewed) {
        LogService::e(m_tag + QStringLiteral(" Conexão recusada com o token do último login; aguardando um novo login."));
        m_link.setValue(SocketLink::refused);
        return;
    }
    // Set before the login starts, so a refusal that arrives while it runs does not start a second
    // one.
    m_renewed = true;
    m_link.setValue(SocketLink::connecting);
    LogService::w(m_tag + QStringLiteral(" Token recusado pelo servidor; renovando o login."));
    detach(renewThenConnect(), m_tag);
}

QCoro::Task<> SocketService::renewThenConnect() {
    const std::weak_ptr<bool> alive = m_alive;
    QCoro::Task<SessionRenewal> renewing = m_config.renewAuth();
    const SessionRenewal renewal = co_await std::move(renewing);
    // The login may take long enough for the service to be destroyed or disposed; no member may be
    // read after the wait before this check, and the expiry test has to come first.
    if (alive.expired() || !m_socket) co_return;
    switch (renewal) {
    case SessionRenewal::renewed:
        connect();
        break;
    case SessionRenewal::unreachable:
        // Not a verdict on the token: the next refusal may ask again.
        m_renewed = false;
        connectLater();
        break;
    case SessionRenewal::refused:
        m_link.setValue(SocketLink::refused);
        break;
    }
}

void SocketService::connectLater() {
    cancelRetry();
    // With a delay of 1000 ms and a largest of 5000, the pauses are 1000, 2000, 4000, then 5000
    // each time. A delay of zero becomes 1 ms, and a largest below the first is raised to it. The
    // shift stops at 20 so that a long outage cannot push it past the width of the number.
    const qint64 first = std::max<qint64>(1, m_config.reconnectionDelay.count());
    const qint64 largest = std::max<qint64>(first, m_config.reconnectionDelayMax.count());
    const qint64 delay = std::min(largest, first << std::min(m_retries, 20));
    ++m_retries;
    const std::weak_ptr<bool> alive = m_alive;
    m_retry = m_scheduler.schedule(std::chrono::milliseconds(delay), [this, alive] {
        if (alive.expired()) return;
        // The timer has fired, so its id is dropped before connect(), whose cancelRetry() would
        // otherwise cancel a spent timer. Zero stands for no timer.
        m_retry = 0;
        if (m_socket) connect();
    });
}

void SocketService::cancelRetry() {
    if (m_retry != 0) m_scheduler.cancel(std::exchange(m_retry, 0));
}

void SocketService::connect() {
    SocketIoClient &s = socket();
    // Done before the connected check, so a service already connected still holds the new payload
    // for its next handshake.
    refreshAuth();
    if (s.connected()) {
        LogService::i(m_tag + QStringLiteral(" Já conectado; ignorando connect()."));
        return;
    }
    // A retry still waiting would only repeat the connection about to be made.
    cancelRetry();
    m_link.setValue(SocketLink::connecting);
    LogService::i(m_tag + QStringLiteral(" Conectando… url=") + m_config.url + QStringLiteral(" path=") + m_config.path +
                  QStringLiteral(" transports=") + m_config.transports.join(QStringLiteral(", ")));
    s.connect();
}

void SocketService::registerDomainListeners(const std::function<void(SocketIoClient &)> &registrar) {
    // Taken outside the try: a missing socket is the caller's error and reaches it, while a
    // failing registrar is only logged.
    SocketIoClient &s = socket();
    try {
        registrar(s);
        LogService::i(m_tag + QStringLiteral(" Domain listeners registrados (idempotente)."));
    } catch (const std::exception &error) {
        LogService::e(m_tag + QStringLiteral(" Erro registrando domain listeners: ") + QString::fromUtf8(error.what()));
    }
}

void SocketService::dispose() {
    cancelRetry();
    m_link.setValue(SocketLink::idle);
    if (!m_socket) return;
    LogService::w(m_tag + QStringLiteral(" Dispose solicitado. Limpando listeners e destruindo socket."));
    // The member is emptied first, so hasSocket() is false and a login still running finds no
    // socket to connect. The listeners go before the disconnect, so its event does not reach the
    // handlers. The local destroys the client even if either call throws.
    std::unique_ptr<SocketIoClient> socket = std::move(m_socket);
    try {
        socket->offAll();
        socket->disconnect();
    } catch (const std::exception &error) {
        LogService::e(m_tag + QStringLiteral(" Erro no dispose: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace pdv
