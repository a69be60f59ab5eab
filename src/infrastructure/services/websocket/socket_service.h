#pragma once

#include "shared/async/scheduler.h"
#include "shared/async/value_notifier.h"
#include "shared/helpers/json_fwd.h"

#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace pdv {

class SocketIoClient;

/// Where a socket's connection stands, as the screens tell it.
enum class SocketLink {
    idle,        ///< not asked to connect, or disposed
    connecting,  ///< opening, or waiting for its next attempt
    connected,
    refused,     ///< its token refused also after a new login: it waits for the next login
};

/// What a new login, asked for after the server refused the socket's token, came to.
enum class SessionRenewal { renewed, refused, unreachable };

/// How one socket service connects.
struct SocketConfig {
    using AuthBuilder = std::function<void(Json &payload)>;

    QString url;
    QString path;
    QStringList transports;
    int reconnectionAttempts = 0;
    std::chrono::milliseconds reconnectionDelay{0};
    std::chrono::milliseconds reconnectionDelayMax{0};
    std::chrono::milliseconds timeout{0};
    /// Builds the authentication payload afresh each time it is presented, so that it always carries the
    /// token of that moment.
    AuthBuilder authBuilder;
    /// A new login after the server refused the payload's token; empty: a refusal waits for connect().
    std::function<QCoro::Task<SessionRenewal>()> renewAuth;
};

/// One socket.io connection: builds the socket from its config, connects it, logs its connection life
/// under its tag and hands it to whoever registers the domain listeners. It stays connected while it may:
/// after the server ended the connection it connects again, doubling its pause up to the config's largest;
/// a handshake refused for its token asks for one new login (config.renewAuth) and connects with the new
/// token. A refusal after that login waits for the next connect(), which every later login makes.
class SocketService {
public:
    SocketService(QString tag, SocketConfig config, Scheduler &scheduler);
    ~SocketService();
    SocketService(const SocketService &) = delete;
    SocketService &operator=(const SocketService &) = delete;

    /// Creates the socket, unless it exists; it does not connect by itself.
    void init();
    [[nodiscard]] bool hasSocket() const { return m_socket != nullptr; }
    /// StateError (tag + " Socket ainda não foi inicializado. Chame init().") without a socket.
    [[nodiscard]] SocketIoClient &socket() const;
    /// Presents a fresh authentication payload and connects unless connected.
    void connect();
    /// Calls registrar with the socket; a failing registrar is logged, not passed on.
    void registerDomainListeners(const std::function<void(SocketIoClient &)> &registrar);
    /// Clears the listeners, disconnects and forgets the socket; a later init() makes a new one.
    void dispose();

    [[nodiscard]] const QString &tag() const { return m_tag; }
    [[nodiscard]] const SocketConfig &config() const { return m_config; }
    [[nodiscard]] const ValueNotifier<SocketLink> &link() const { return m_link; }

private:
    void registerInfraListeners();
    void refreshAuth();
    void onRefused();
    [[nodiscard]] QCoro::Task<> renewThenConnect();
    /// connect() again after a pause that doubles at each one since the last connection, up to the largest.
    void connectLater();
    void cancelRetry();

    QString m_tag;
    SocketConfig m_config;
    Scheduler &m_scheduler;
    std::unique_ptr<SocketIoClient> m_socket;
    ValueNotifier<SocketLink> m_link{SocketLink::idle};
    /// A new login was asked for since the last connection: one is enough to tell a refused token from
    /// a refused terminal.
    bool m_renewed = false;
    int m_retries = 0;
    Scheduler::TimerId m_retry = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pdv
