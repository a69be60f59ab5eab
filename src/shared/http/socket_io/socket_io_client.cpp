/*
 * Keeps one Socket.IO namespace connected over a WebSocket and passes its events to registered
 * handlers. Frames go from onTextMessage through onEngineOpen or onPacket to fire(); losses and
 * failed opens end in onTransportClosed or onOpenFailed, which may schedule another attempt
 * through reconnect(). m_state follows the transport, m_connected the namespace session,
 * m_reconnecting a pending or running attempt, and m_skipReconnect forbids further ones. Handlers
 * may call back into the client or destroy it, so state is settled before they run and fire()
 * reports whether the client survived. Socket signals and timers enter through guarded(), which
 * turns an exception into a failed connection.
 */
#include "shared/http/socket_io/socket_io_client.h"

#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_frames.h"
#include "shared/log/log_service.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

namespace pdv {

namespace {

// Engine.IO 4 packet types (the first character of a frame).
constexpr QChar engineOpen = u'0';
constexpr QChar engineClose = u'1';
constexpr QChar enginePing = u'2';
constexpr QChar engineMessage = u'4';
// Socket.IO 5 packet types (the first character of an Engine.IO message).
constexpr QChar ioConnect = u'0';
constexpr QChar ioDisconnect = u'1';
constexpr QChar ioEvent = u'2';
constexpr QChar ioConnectError = u'4';

const QString kTag = QStringLiteral("(SOCKET.IO) ");

// Handlers receive a JSON array of arguments, so a single value is wrapped: "timeout" becomes
// ["timeout"].
Json args(Json value) {
    Json list = Json::array();
    list.push_back(std::move(value));
    return list;
}

Json args(const QString &text) { return args(Json(text)); }

// Deletes the socket once control is back in the event loop: it may be the sender of the signal being
// handled. A graceful close lets what was sent last (the namespace's goodbye) reach the server.
void discard(QWebSocket *ws, bool graceful = false) {
    if (!ws) return;
    // Must precede close() and abort(): the signals they raise would otherwise re-enter
    // onTransportClosed for a connection already given up.
    QObject::disconnect(ws, nullptr, nullptr, nullptr);
    if (graceful) {
        ws->flush();
        ws->close();
    } else {
        ws->abort();
    }
    ws->deleteLater();
}

} // namespace

// With the jitter held between 0 and 1 and a random number below 1, the deviation stays below the
// delay itself, so a delay cannot turn negative.
SocketIoBackoff::SocketIoBackoff(std::chrono::milliseconds min, std::chrono::milliseconds max, double jitter)
    : m_min(double(min.count())), m_max(double(max.count())), m_jitter(std::clamp(jitter, 0.0, 1.0)) {}

// Gives the delay before the next attempt and counts that attempt. With a minimum of 1000 ms,
// jitter 0.5, two attempts made and random 0.25, the base is 4000 and the deviation 500;
// floor(2.5) is even, so the result is 3500 ms, if the maximum allows it.
std::chrono::milliseconds SocketIoBackoff::duration(double random) {
    double ms = m_min * std::pow(2.0, double(m_attempts));
    // The count stops at the largest int instead of overflowing.
    if (m_attempts < std::numeric_limits<int>::max()) ++m_attempts;
    if (m_jitter > 0) {
        const double deviation = std::floor(random * m_jitter * ms);
        ms = (qint64(std::floor(random * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The cap comes after the jitter, so an upward deviation cannot exceed the maximum either.
    return std::chrono::milliseconds(qint64(std::min(ms, m_max)));
}

SocketIoClient::SocketIoClient(QUrl url, SocketIoOptions options, Scheduler &scheduler, Random random)
    : m_url(std::move(url)),
      m_options(std::move(options)),
      m_scheduler(scheduler),
      m_random(random ? std::move(random) : Random([] { return QRandomGenerator::global()->generateDouble(); })),
      m_backoff(m_options.reconnectionDelay, m_options.reconnectionDelayMax, m_options.randomizationFactor) {
    // The path of the given URL names the namespace, not the endpoint; engineUrl() puts the path
    // from the options in its place.
    m_namespace = m_url.path().isEmpty() ? QStringLiteral("/") : m_url.path();
}

// Closes without a goodbye packet and without firing "disconnect". Once m_alive is released, the
// weak pointers held by guarded() and fire() expire, which is how they notice a client destroyed
// from inside a handler.
SocketIoClient::~SocketIoClient() {
    *m_alive = false;
    // The timer callbacks hold a bare this, so none may stay scheduled beyond this point.
    cancelTimer(m_openTimer);
    cancelTimer(m_pingTimer);
    cancelTimer(m_reconnectTimer);
    discard(m_ws);
}

// Stored as text and read when a connect packet is sent: a change reaches the next connection, not
// the current one.
void SocketIoClient::setAuth(const Json &auth) { m_auth = QByteArray::fromStdString(auth.dump()); }

// Lifts the ban on reconnecting left by disconnect(), by the server's goodbye or by a refusal.
// While an open or a reconnection is under way it starts no second one; the outcome arrives
// through the handlers.
void SocketIoClient::connect() {
    if (m_connected) return;
    m_skipReconnect = false;
    m_refused = false;
    if (m_state == EngineState::Closed && !m_reconnecting) openEngine(false);
}

void SocketIoClient::disconnect() {
    const bool wasConnected = m_connected;
    // The goodbye has to leave before closeTransport() lets go of the socket. It reads "41" for
    // the root namespace and "41/a," for /a.
    if (wasConnected && m_state == EngineState::Open) {
        send(QString(engineMessage) + ioDisconnect + (m_namespace == QStringLiteral("/") ? QString() : m_namespace + u','));
    }
    m_skipReconnect = true;
    m_reconnecting = false;
    cancelTimer(m_reconnectTimer);
    m_backoff.reset();
    closeTransport(true);
    if (wasConnected) {
        m_connected = false;
        m_id.clear();
        // Fired last, with the state already cleared, so a handler may call connect() again. A
        // client that was not connected closes without an event.
        fire(m_handlers, QStringLiteral("disconnect"), args(QStringLiteral("io client disconnect")));
    }
}

void SocketIoClient::on(const QString &event, Handler handler) { m_handlers[event].push_back(std::move(handler)); }
void SocketIoClient::off(const QString &event) { m_handlers.remove(event); }
// Handlers registered through onManager() are kept in a separate table and stay.
void SocketIoClient::offAll() { m_handlers.clear(); }
void SocketIoClient::onManager(const QString &event, Handler handler) {
    m_managerHandlers[event].push_back(std::move(handler));
}

QUrl SocketIoClient::engineUrl() const {
    QUrl url = m_url;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http")) url.setScheme(QStringLiteral("ws"));
    if (scheme == QStringLiteral("https")) url.setScheme(QStringLiteral("wss"));
    QString path = m_options.path;
    // The endpoint path gets a slash at both ends: "io" becomes "/io/".
    if (!path.startsWith(u'/')) path.prepend(u'/');
    if (!path.endsWith(u'/')) path.append(u'/');
    url.setPath(path);
    QUrlQuery query(url);
    // Existing items of these two names are removed first so that each appears once; the rest of
    // the caller's query is kept.
    query.removeAllQueryItems(QStringLiteral("EIO"));
    query.removeAllQueryItems(QStringLiteral("transport"));
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(query);
    return url;
}

// Replaces whatever transport is left with a new one. m_openIsReconnect is set before anything can
// fail, because onOpenFailed() reads it to choose how to go on.
void SocketIoClient::openEngine(bool reconnecting) {
    closeTransport();
    m_state = EngineState::Opening;
    m_openIsReconnect = reconnecting;
    if (!m_options.transports.contains(QStringLiteral("websocket"))) {
        onOpenFailed(QStringLiteral("no supported transport"));
        return;
    }
    m_ws = new QWebSocket();
    QWebSocket *ws = m_ws;
    // The socket is the context of these connections, and discard() cuts them before the socket
    // goes. If an error and a disconnection come for the same loss, the first one handled drops
    // the socket and the second is not delivered.
    QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [this](const QString &message) {
        guarded([this, &message] { onTextMessage(message); });
    });
    QObject::connect(ws, &QWebSocket::disconnected, ws, [this] {
        guarded([this] { onTransportClosed(QStringLiteral("transport close")); });
    });
    QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), ws, [this, ws](QAbstractSocket::SocketError) {
        guarded([this, ws] {
            // Read before the handling below, which discards the socket.
            const QString error = ws->errorString();
            if (m_state == EngineState::Opening) {
                onOpenFailed(error);
            } else {
                onTransportClosed(QStringLiteral("transport error"));
            }
        });
    });
    // The limit covers the Engine.IO handshake too, not just the socket: the state stays Opening
    // until onEngineOpen() accepts the handshake.
    m_openTimer = m_scheduler.schedule(m_options.timeout, [this] {
        m_openTimer = 0;
        guarded([this] {
            if (m_state == EngineState::Opening) onOpenFailed(QStringLiteral("timeout"));
        });
    });
    // Last, so that the signals and the timer are in place before the attempt begins.
    ws->open(engineUrl());
}

// Drops the socket and its two timers but leaves m_connected and the events to the caller. Calling
// it again with no socket is harmless.
void SocketIoClient::closeTransport(bool graceful) {
    cancelTimer(m_openTimer);
    cancelTimer(m_pingTimer);
    QWebSocket *ws = std::exchange(m_ws, nullptr);
    m_state = EngineState::Closed;
    discard(ws, graceful);
}

// Runs work started by a signal or a timer and keeps its exceptions out of Qt's event loop. The
// weak pointer is taken beforehand because the work may destroy the client, after which no member
// may be touched.
void SocketIoClient::guarded(const std::function<void()> &work) {
    const std::weak_ptr<bool> alive = m_alive;
    QString failure;
    try {
        work();
        return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("erro desconhecido");
    }
    LogService::e(kTag + QStringLiteral("Falha ao tratar a conexão: ") + failure);
    if (alive.expired()) return;
    try {
        // Closing fires handlers as well, and these can throw in turn, hence the second try.
        failConnection(QStringLiteral("parse error"));
    } catch (const std::exception &e) {
        LogService::e(kTag + QStringLiteral("Falha ao encerrar a conexão: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LogService::e(kTag + QStringLiteral("Falha ao encerrar a conexão"));
    }
}

void SocketIoClient::failConnection(const QString &reason) {
    if (m_state != EngineState::Closed) {
        onTransportClosed(reason);
    } else if (m_reconnecting && m_reconnectTimer == 0) {
        // The attempt failed before it opened anything: the next one is scheduled as after a failed open.
        m_reconnecting = false;
        // Reached when a "reconnect_attempt" handler throws: the timer has fired and no socket is
        // open. With m_reconnecting still set, reconnect() would return at once and the attempts
        // would stop.
        reconnect();
    }
}

void SocketIoClient::cancelTimer(Scheduler::TimerId &timer) {
    // Zero stands for no timer. The id is cleared along with the cancellation, so it cannot be
    // cancelled twice.
    if (timer != 0) m_scheduler.cancel(std::exchange(timer, 0));
}

void SocketIoClient::send(const QString &packet) {
    // With no socket the packet is dropped, not queued.
    if (m_ws) m_ws->sendTextMessage(packet);
}

// Calls the handlers in the order they were registered. False means that one of them destroyed the
// client: the caller must return without touching a member. An event with no handlers gives true.
bool SocketIoClient::fire(const QHash<QString, std::vector<Handler>> &handlers, const QString &event, const Json &eventArgs) {
    const auto it = handlers.constFind(event);
    if (it == handlers.constEnd()) return true;
    const std::vector<Handler> copy = *it; // handlers may change the list
    const std::weak_ptr<bool> alive = m_alive;
    for (const Handler &handler : copy) {
        handler(eventArgs);
        if (alive.expired()) return false;
    }
    return true;
}

void SocketIoClient::onTextMessage(const QString &message) {
    if (message.isEmpty()) return;
    const QChar type = message.front();
    const QString payload = message.mid(1);
    if (type == engineOpen) {
        onEngineOpen(payload);
    } else if (type == engineClose) {
        onTransportClosed(QStringLiteral("transport close"));
    } else if (type == enginePing) {
        // The pong repeats the ping's payload: "2x" is answered with "3x".
        send(QStringLiteral("3") + payload);
        resetPingTimeout();
    } else if (type == engineMessage) {
        onPacket(payload);
    }
}

void SocketIoClient::onEngineOpen(const QString &payload) {
    // A second handshake on an open connection is ignored.
    if (m_state != EngineState::Opening) return;
    const auto handshake = readEngineIoHandshake(payload);
    if (const auto *field = std::get_if<QString>(&handshake)) {
        LogService::w(kTag + QStringLiteral("Abertura recusada, campo inválido: ") + *field);
        onOpenFailed(QStringLiteral("invalid handshake"));
        return;
    }
    const auto &opened = std::get<EngineIoHandshake>(handshake);
    cancelTimer(m_openTimer);
    m_state = EngineState::Open;
    m_pingInterval = opened.pingInterval;
    m_pingTimeout = opened.pingTimeout;
    resetPingTimeout();
    if (m_openIsReconnect) {
        // Read before the reset below, so that "reconnect" can report how many attempts it took.
        const int attempts = m_backoff.attempts();
        m_reconnecting = false;
        m_backoff.reset();
        if (!fire(m_managerHandlers, QStringLiteral("reconnect"), args(Json(attempts)))) return;
        // The handler may have closed the connection; the connect packet must not follow then.
        if (m_state != EngineState::Open) return;
    }
    sendConnectPacket();
}

// Asks for the namespace, for example 40/a,{"k":1} for /a with a payload. The session counts as
// connected once onPacket() reads the server's answer, not when this is sent.
void SocketIoClient::sendConnectPacket() {
    QString packet = QString(engineMessage) + ioConnect;
    if (m_namespace != QStringLiteral("/")) packet += m_namespace + u',';
    if (!m_auth.isEmpty()) packet += QString::fromUtf8(m_auth);
    send(packet);
}

void SocketIoClient::resetPingTimeout() {
    cancelTimer(m_pingTimer);
    // The server has to ping within both periods together: with 25000 and 20000 ms, 45 s without a
    // ping close the connection. Other messages do not restart this timer.
    m_pingTimer = m_scheduler.schedule(m_pingInterval + m_pingTimeout, [this] {
        m_pingTimer = 0;
        guarded([this] { onTransportClosed(QStringLiteral("ping timeout")); });
    });
}

void SocketIoClient::onPacket(const QString &text) {
    const std::optional<SocketIoPacket> packet = readSocketIoPacket(text, m_namespace);
    if (!packet) return;
    if (packet->malformed) {
        // Not a packet this client or any server sends: the connection is dropped and comes back anew.
        LogService::w(kTag + QStringLiteral("Pacote inválido recebido; conexão encerrada."));
        failConnection(QStringLiteral("parse error"));
        return;
    }
    const QChar type = packet->type;
    const Json &data = packet->data;

    if (type == ioConnect) {
        m_id = socketIoSessionId(data);
        m_connected = true;
        m_refused = false;
        fire(m_handlers, QStringLiteral("connect"), Json::array());
    } else if (type == ioDisconnect) {
        // The server ended the session on purpose: coming back is the caller's decision.
        const bool wasConnected = m_connected;
        m_connected = false;
        m_id.clear();
        m_skipReconnect = true;
        // Flags and transport are settled before the event, so a handler that calls connect()
        // finds a closed client and can open it again.
        closeTransport();
        if (wasConnected) fire(m_handlers, QStringLiteral("disconnect"), args(QStringLiteral("io server disconnect")));
    } else if (type == ioConnectError) {
        // A refused connection (authentication) is not retried: the same payload would be refused again.
        const QString message = socketIoErrorMessage(data);
        m_skipReconnect = true;
        m_refused = true;
        closeTransport();
        fire(m_handlers, QStringLiteral("connect_error"), args(message));
    } else if (type == ioEvent) {
        // The first element names the event and the rest are its arguments: ["a",1,2] calls the
        // handlers of "a" with [1,2], and ["a"] calls them with an empty array.
        const QString event = data.front().get<QString>();
        if (event == QStringLiteral("connect") || event == QStringLiteral("disconnect") ||
            event == QStringLiteral("connect_error")) {
            return; // reserved names are never the server's
        }
        Json eventArgs(data.begin() + 1, data.end());
        fire(m_handlers, event, eventArgs);
    }
}

// Handles the end of a transport from whichever side. A loss while still opening counts as a
// failed open; one reported after closing is ignored.
void SocketIoClient::onTransportClosed(const QString &reason) {
    if (m_state == EngineState::Opening) {
        onOpenFailed(reason);
        return;
    }
    if (m_state == EngineState::Closed) return;
    closeTransport();
    const bool wasConnected = m_connected;
    m_connected = false;
    m_id.clear();
    // Losing an established connection starts a new series, so the first delay is the shortest
    // again.
    m_backoff.reset();
    if (wasConnected && !fire(m_handlers, QStringLiteral("disconnect"), args(reason))) return;
    // Read after the handlers, so a "disconnect" handler that calls disconnect() prevents the
    // reconnection.
    if (m_options.reconnection && !m_skipReconnect) reconnect();
}

void SocketIoClient::onOpenFailed(const QString &error) {
    closeTransport();
    // Copied before the handlers run, since one that opens the connection again overwrites the
    // member.
    const bool wasReconnect = m_openIsReconnect;
    if (!fire(m_managerHandlers, QStringLiteral("error"), args(error))) return;
    if (!m_connected && !fire(m_handlers, QStringLiteral("connect_error"), args(error))) return;
    if (wasReconnect) {
        // The failed attempt is over; without this reset reconnect() would return without
        // scheduling the next one.
        m_reconnecting = false;
        reconnect();
        fire(m_managerHandlers, QStringLiteral("reconnect_error"), args(error));
    } else if (!m_reconnecting && m_options.reconnection && !m_skipReconnect && m_backoff.attempts() == 0) {
        // A failed first open enters the reconnection series here, when no attempt has been
        // counted yet.
        reconnect();
    }
}

void SocketIoClient::reconnect() {
    if (m_reconnecting || m_skipReconnect) return;
    // duration() does the counting. With a limit of 3, three calls raise the count to 3 and the
    // fourth ends here with "reconnect_failed" and a count of zero.
    if (m_backoff.attempts() >= m_options.reconnectionAttempts) {
        m_backoff.reset();
        m_reconnecting = false;
        fire(m_managerHandlers, QStringLiteral("reconnect_failed"), Json::array());
        return;
    }
    const std::chrono::milliseconds delay = m_backoff.duration(m_random());
    // Stays set while the timer waits and while the attempt opens, which keeps connect() from
    // opening a second transport. onEngineOpen() or onOpenFailed() clears it.
    m_reconnecting = true;
    m_reconnectTimer = m_scheduler.schedule(delay, [this] {
        m_reconnectTimer = 0;
        guarded([this] {
            if (m_skipReconnect) return;
            // Handlers of the attempt may renew the payload that this attempt presents.
            if (!fire(m_managerHandlers, QStringLiteral("reconnect_attempt"), args(Json(m_backoff.attempts())))) return;
            // Checked again because a "reconnect_attempt" handler may have called disconnect().
            if (m_skipReconnect) return;
            openEngine(true);
        });
    });
}

} // namespace pdv
