#pragma once

#include "shared/async/scheduler.h"
#include "shared/helpers/json_fwd.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QWebSocket;

namespace pdv {

/// How a socket.io client connects and reconnects.
struct SocketIoOptions {
    /// The server's socket.io path, as the server sets it.
    QString path = QStringLiteral("/socket.io");
    /// In order of preference; only "websocket" is spoken, so it must be listed.
    QStringList transports{QStringLiteral("websocket")};
    bool reconnection = true;
    int reconnectionAttempts = std::numeric_limits<int>::max();
    std::chrono::milliseconds reconnectionDelay{1000};
    std::chrono::milliseconds reconnectionDelayMax{5000};
    /// Each delay moves randomly by up to this fraction of itself, so that clients dropped together
    /// don't all come back at the same moment.
    double randomizationFactor = 0.5;
    /// How long opening the connection may take before it counts as failed.
    std::chrono::milliseconds timeout{20'000};
};

/// The delays between reconnection attempts: doubling from the first delay up to the largest, each
/// moved by the randomization factor.
class SocketIoBackoff {
public:
    SocketIoBackoff(std::chrono::milliseconds min, std::chrono::milliseconds max, double jitter);
    /// The delay before the next attempt; counts the attempt. random is in [0, 1).
    [[nodiscard]] std::chrono::milliseconds duration(double random);
    void reset() { m_attempts = 0; }
    [[nodiscard]] int attempts() const { return m_attempts; }

private:
    double m_min;
    double m_max;
    double m_jitter;
    int m_attempts = 0;
};

/// A socket.io client (Socket.IO 5 over Engine.IO 4, websocket transport) for one namespace: the
/// namespace is the path of the address. It never connects by itself until connect() is called; then it
/// reconnects by itself after a dropped connection, but not after the server disconnected it or refused
/// its connection, nor after disconnect().
///
/// Socket events (on): the server's events, and "connect", "disconnect" (reason), "connect_error"
/// (message). Connection events (onManager): "error" (message), "reconnect_attempt" (attempt number),
/// "reconnect" (attempts made), "reconnect_error" (message), "reconnect_failed". A handler receives the
/// event's arguments as a JSON array. A handler may destroy the client.
class SocketIoClient {
public:
    using Handler = std::function<void(const Json &args)>;
    using Random = std::function<double()>;

    /// url: http, https, ws or wss. Nothing is opened here.
    SocketIoClient(QUrl url, SocketIoOptions options, Scheduler &scheduler, Random random = {});
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient &) = delete;
    SocketIoClient &operator=(const SocketIoClient &) = delete;

    [[nodiscard]] bool connected() const { return m_connected; }
    /// The server refused the last namespace connection (its "connect_error" packet, an authentication
    /// refusal): it is not retried until connect() is called again.
    [[nodiscard]] bool refused() const { return m_refused; }
    /// The session id the server gave the namespace connection; empty while not connected.
    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QUrl &url() const { return m_url; }
    [[nodiscard]] const SocketIoOptions &options() const { return m_options; }

    /// The payload sent with the next namespace connection (a JSON object).
    void setAuth(const Json &auth);
    /// Opens the connection unless it is open or opening.
    void connect();
    /// Leaves the namespace and closes the connection; no reconnection follows.
    void disconnect();

    void on(const QString &event, Handler handler);
    /// Removes every handler of one socket event.
    void off(const QString &event);
    /// Removes every handler of every socket event.
    void offAll();
    void onManager(const QString &event, Handler handler);

private:
    enum class EngineState { Closed, Opening, Open };

    void openEngine(bool reconnecting);
    void closeTransport(bool graceful = false);
    void onTextMessage(const QString &message);
    void onEngineOpen(const QString &payload);
    void onPacket(const QString &packet);
    void onTransportClosed(const QString &reason);
    void onOpenFailed(const QString &error);
    /// Runs one callback of the socket or a timer: no exception may leave it into Qt, which would abort.
    /// A failure is logged and drops the connection, which then reconnects as after any loss.
    void guarded(const std::function<void()> &work);
    /// Drops the connection as lost (malformed input); nothing when already closed.
    void failConnection(const QString &reason);
    void reconnect();
    void resetPingTimeout();
    void cancelTimer(Scheduler::TimerId &timer);
    void sendConnectPacket();
    void send(const QString &packet);
    /// False when a handler destroyed the client.
    bool fire(const QHash<QString, std::vector<Handler>> &handlers, const QString &event, const Json &args);
    [[nodiscard]] QUrl engineUrl() const;

    QUrl m_url;
    QString m_namespace;
    SocketIoOptions m_options;
    Scheduler &m_scheduler;
    Random m_random;
    SocketIoBackoff m_backoff;

    QWebSocket *m_ws = nullptr;
    EngineState m_state = EngineState::Closed;
    bool m_openIsReconnect = false;
    bool m_reconnecting = false;
    bool m_skipReconnect = false;
    std::chrono::milliseconds m_pingInterval{0};
    std::chrono::milliseconds m_pingTimeout{0};
    Scheduler::TimerId m_openTimer = 0;
    Scheduler::TimerId m_pingTimer = 0;
    Scheduler::TimerId m_reconnectTimer = 0;

    bool m_connected = false;
    bool m_refused = false;
    QString m_id;
    QByteArray m_auth;
    QHash<QString, std::vector<Handler>> m_handlers;
    QHash<QString, std::vector<Handler>> m_managerHandlers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pdv
