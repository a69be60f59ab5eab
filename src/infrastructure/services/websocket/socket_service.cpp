#include "infrastructure/services/websocket/socket_service.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

// The first argument of a socket event as text.
QString argumentText(const Json &args) {
    if (!args.is_array() || args.empty()) return {};
    const Json &first = args.front();
    if (first.is_string()) return first.get<QString>();
    return QString::fromStdString(first.dump());
}

} // namespace

SocketService::SocketService(QString tag, SocketConfig config, Scheduler &scheduler)
    : m_tag(std::move(tag)), m_config(std::move(config)), m_scheduler(scheduler) {}

SocketService::~SocketService() = default;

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
    refreshAuth();
    registerInfraListeners();
}

SocketIoClient &SocketService::socket() const {
    if (!m_socket) throw StateError(m_tag + QStringLiteral(" Socket ainda não foi inicializado. Chame init()."));
    return *m_socket;
}

void SocketService::refreshAuth() {
    Json payload = Json::object();
    if (m_config.authBuilder) m_config.authBuilder(payload);
    m_socket->setAuth(payload);
}

void SocketService::registerInfraListeners() {
    SocketIoClient &s = *m_socket;
    s.on(QStringLiteral("connect"), [this](const Json &) {
        LogService::i(m_tag + QStringLiteral(" Conectado (id=") + m_socket->id() + QStringLiteral(")."));
    });
    s.on(QStringLiteral("disconnect"), [this](const Json &args) {
        LogService::w(m_tag + QStringLiteral(" Desconectado. reason=") + argumentText(args));
    });
    s.on(QStringLiteral("connect_error"), [this](const Json &args) {
        LogService::e(m_tag + QStringLiteral(" ConnectError: ") + argumentText(args));
    });
    s.onManager(QStringLiteral("error"), [this](const Json &args) {
        LogService::e(m_tag + QStringLiteral(" Error: ") + argumentText(args));
    });
    s.onManager(QStringLiteral("reconnect_attempt"), [this](const Json &args) {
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
    });
}

void SocketService::connect() {
    SocketIoClient &s = socket();
    refreshAuth();
    if (s.connected()) {
        LogService::i(m_tag + QStringLiteral(" Já conectado; ignorando connect()."));
        return;
    }
    LogService::i(m_tag + QStringLiteral(" Conectando… url=") + m_config.url + QStringLiteral(" path=") + m_config.path +
                  QStringLiteral(" transports=") + m_config.transports.join(QStringLiteral(", ")));
    s.connect();
}

void SocketService::registerDomainListeners(const std::function<void(SocketIoClient &)> &registrar) {
    SocketIoClient &s = socket();
    try {
        registrar(s);
        LogService::i(m_tag + QStringLiteral(" Domain listeners registrados (idempotente)."));
    } catch (const std::exception &error) {
        LogService::e(m_tag + QStringLiteral(" Erro registrando domain listeners: ") + QString::fromUtf8(error.what()));
    }
}

void SocketService::dispose() {
    if (!m_socket) return;
    LogService::w(m_tag + QStringLiteral(" Dispose solicitado. Limpando listeners e destruindo socket."));
    std::unique_ptr<SocketIoClient> socket = std::move(m_socket);
    try {
        socket->offAll();
        socket->disconnect();
    } catch (const std::exception &error) {
        LogService::e(m_tag + QStringLiteral(" Erro no dispose: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace pdv
