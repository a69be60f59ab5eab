#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace pdv {

class Scheduler;
class SocketIoClient;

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
};

/// One socket.io connection: builds the socket from its config, connects it, logs its connection life
/// under its tag and hands it to whoever registers the domain listeners.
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

private:
    void registerInfraListeners();
    void refreshAuth();

    QString m_tag;
    SocketConfig m_config;
    Scheduler &m_scheduler;
    std::unique_ptr<SocketIoClient> m_socket;
};

} // namespace pdv
