/*
 * Drives SocketIoClient and SocketIoBackoff through real sockets on the loopback address. Two
 * servers stand at the other end: test::SocketIoPeer, which takes JSON commands and reports what
 * it saw, and RawEngineServer, which sends frames written by hand for packets a regular server
 * would not produce. A test builds the server, then the client, registers a Recorder, and calls
 * connect() only after that, so that no early event is missed. Everything arrives through the Qt
 * event loop, so results are awaited with test::waitUntil and then compared with what the Recorder
 * holds.
 */
#include "shared/http/socket_io/socket_io_client.h"

#include "shared/helpers/json.h"
#include "support/socket_io_peer.h"

#include <QJsonArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// With a randomization of 0 the random argument has no effect, so the series is exact: 800 doubles
// to 6400, and the next step, 12800, is cut to 8000 and stays there.
TEST(SocketIoBackoff, doublesFromTheFirstDelayUpToTheLargestMovedByTheRandomization) {
    SocketIoBackoff plain(800ms, 8000ms, 0);
    std::vector<qint64> delays;
    for (int i = 0; i < 6; ++i) delays.push_back(plain.duration(0.7).count());
    EXPECT_EQ(delays, (std::vector<qint64>{800, 1600, 3200, 6400, 8000, 8000}));
    // Each call to duration() counts as an attempt, including those already held at the largest
    // delay; reset() takes the series back to its first step.
    EXPECT_EQ(plain.attempts(), 6);
    plain.reset();
    EXPECT_EQ(plain.duration(0.7).count(), 800);

    // random 0.25: floor(2.5) is even, so the delay moves down by floor(0.25 * 0.5 * delay);
    // random 0.35: floor(3.5) is odd, so it moves up.
    SocketIoBackoff jittered(800ms, 8000ms, 0.5);
    EXPECT_EQ(jittered.duration(0.25).count(), 800 - 100);
    // The second call starts from the doubled 1600, so the shift is 0.35 * 0.5 * 1600 = 280.
    EXPECT_EQ(jittered.duration(0.35).count(), 1600 + 280);
    // floor(9.9) is odd, so every one of these moves up. The limit therefore has to apply after
    // the shift: limiting first would give 8000 + 3960. By now the unlimited delay would be 800 *
    // 2^42, far beyond 32 bits.
    for (int i = 0; i < 40; ++i) (void)jittered.duration(0.99);
    EXPECT_EQ(jittered.duration(0.99).count(), 8000); // never past the largest, however many attempts
}

// Records what a client's handlers were given.
struct Recorder {
    // The two lists grow together: args[i] is what came with events[i], and last() depends on
    // that.
    QStringList events;
    QList<Json> args;

    // The handlers keep a pointer to this Recorder, so it must stay where it is for as long as the
    // client may still deliver events.
    void watch(SocketIoClient &client, const QStringList &socketEvents, const QStringList &managerEvents = {}) {
        for (const QString &event : socketEvents) {
            client.on(event, [this, event](const Json &a) {
                events << event;
                args << a;
            });
        }
        for (const QString &event : managerEvents) {
            client.onManager(event, [this, event](const Json &a) {
                // Manager events get a prefix so that they never mix with socket events in the one
                // list: reconnect_attempt is looked up as io:reconnect_attempt.
                events << QStringLiteral("io:") + event;
                args << a;
            });
        }
    }
    [[nodiscard]] int count(const QString &event) const { return int(events.count(event)); }
    // Searches from the end, so the newest occurrence wins. An event that never came gives a
    // default Json, which makes the comparison fail instead of reading outside the list.
    [[nodiscard]] Json last(const QString &event) const {
        for (qsizetype i = events.size() - 1; i >= 0; --i) {
            if (events[i] == event) return args[i];
        }
        return {};
    }
};

// Short delays keep the reconnection tests quick, and a randomization of 0 makes them exact: 50,
// 100, 200 and then 200 ms for each further attempt.
SocketIoOptions fastOptions() {
    SocketIoOptions options;
    options.path = QStringLiteral("/ws");
    options.reconnectionDelay = 50ms;
    options.reconnectionDelayMax = 200ms;
    options.randomizationFactor = 0;
    options.timeout = 2000ms;
    return options;
}

class SocketIoClientTest : public ::testing::Test {
protected:
    // Skipping here also skips the test body, so a machine that cannot run the peer reports these
    // tests as skipped, not as failed.
    void SetUp() override {
        const QString reason = test::SocketIoPeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    }
    // Objects released with deleteLater() are destroyed only when their event is delivered. The
    // test's locals are gone by now, so delivering those events here keeps leftovers out of the
    // next test.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // As a member of the fixture it outlives every client created in a test body.
    QtScheduler scheduler;
};

TEST_F(SocketIoClientTest, connectsWithItsAuthPayloadAndDeliversTheServersEvents) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    SocketIoClient client(QUrl(peer.url()), fastOptions(), scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect"), QStringLiteral("MESA_LOCK")});
    client.setAuth(Json{{"token", "Bearer abc"}});
    client.connect();
    ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));
    EXPECT_FALSE(client.id().isEmpty());
    // The client may know it is connected before the peer's report has been read, so the report is
    // awaited separately.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(0).toObject(), (QJsonObject{{"token", "Bearer abc"}}));

    // Each element of args becomes one argument of the event. The handler receives them as a
    // single array without the event name, hence the [{...},2] compared below.
    peer.command({{"cmd", "emit"}, {"event", "MESA_LOCK"}, {"args", QJsonArray{QJsonObject{{"mesaId", "m1"}}, 2}}});
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("MESA_LOCK")) == 1; }));
    EXPECT_EQ(rec.last(QStringLiteral("MESA_LOCK")), Json::parse(R"([{"mesaId":"m1"},2])"));
    EXPECT_EQ(rec.count(QStringLiteral("connect")), 1);

    client.connect(); // already connected: nothing new is opened
    client.disconnect();
    // The state changes inside disconnect() itself; only the peer's side of it has to be awaited.
    EXPECT_FALSE(client.connected());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("disconnect"), 1));
    EXPECT_EQ(peer.reported(QStringLiteral("disconnect")).at(0).toString(), QStringLiteral("client namespace disconnect"));
    // Read after the disconnect report, when a second connection opened by the repeated connect()
    // would have had time to show.
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).size(), 1);
}

TEST_F(SocketIoClientTest, aServerSideDisconnectIsReportedAndNotRetried) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    SocketIoClient client(QUrl(peer.url()), fastOptions(), scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect"), QStringLiteral("disconnect")}, {QStringLiteral("reconnect_attempt")});
    client.connect();
    ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));

    peer.command({{"cmd", "disconnect"}});
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("disconnect")) == 1; }));
    // The handler's only argument is the reason. This one marks an end the server asked for, which
    // the client does not answer with a reconnection.
    EXPECT_EQ(rec.last(QStringLiteral("disconnect")), Json::parse(R"(["io server disconnect"])"));
    EXPECT_FALSE(client.connected());
    EXPECT_TRUE(client.id().isEmpty());
    // The wait is expected to run out. 300 ms is six times the first reconnection delay of 50 ms,
    // so an attempt would have been seen.
    EXPECT_FALSE(test::waitUntil([&] { return rec.count(QStringLiteral("io:reconnect_attempt")) > 0; }, 300));

    client.connect(); // the caller may come back
    ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));
    EXPECT_EQ(rec.count(QStringLiteral("connect")), 2);
}

// A refusal comes from the namespace, over a transport that opened normally. It therefore reaches
// connect_error with the server's text and starts no reconnection; the caller has to change the
// payload and connect again.
TEST_F(SocketIoClientTest, aRefusedConnectionReportsTheServersMessage) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    SocketIoClient client(QUrl(peer.url()), fastOptions(), scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect"), QStringLiteral("connect_error")}, {QStringLiteral("reconnect_attempt")});
    client.setAuth(Json{{"token", "Bearer recusado"}});
    client.connect();
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("connect_error")) == 1; }));
    EXPECT_EQ(rec.last(QStringLiteral("connect_error")), Json::parse(R"(["Token inválido"])"));
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(rec.count(QStringLiteral("connect")), 0);

    client.setAuth(Json{{"token", "Bearer bom"}});
    client.connect();
    ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));
    // Checked at the very end so that it covers both the refusal and the second, accepted
    // connection.
    EXPECT_EQ(rec.count(QStringLiteral("io:reconnect_attempt")), 0);
}

TEST_F(SocketIoClientTest, aServerThatStopsPingingIsLeftAndTheReconnectionPresentsTheRenewedPayload) {
    // The shortest ping interval and time-out the client accepts from a server.
    test::SocketIoPeer peer(1000, 1000);
    ASSERT_NE(peer.port(), 0);
    SocketIoClient client(QUrl(peer.url()), fastOptions(), scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect"), QStringLiteral("disconnect")},
              {QStringLiteral("reconnect_attempt"), QStringLiteral("reconnect")});
    int renewals = 0;
    // The manager announces an attempt before the new connection presents its payload, so a token
    // set in this handler is the one the server receives. The counter in the token tells which
    // attempt supplied it.
    client.onManager(QStringLiteral("reconnect_attempt"), [&](const Json &) {
        client.setAuth(Json{{"token", QStringLiteral("Bearer renovado-%1").arg(++renewals)}});
    });
    client.setAuth(Json{{"token", "Bearer antigo"}});
    client.connect();
    // The watch that follows lasts 2500 ms, longer than interval plus time-out (1000 + 1000 ms). A
    // client that did not restart its timer at each ping would drop the connection within it.
    ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));
    // Pings keep the connection over several intervals.
    EXPECT_FALSE(test::waitUntil([&] { return rec.count(QStringLiteral("disconnect")) > 0; }, 2500));

    // The socket stays open and only the pings stop, so nothing but the client's own timer can
    // notice.
    peer.command({{"cmd", "silence"}});
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("disconnect")) == 1; }));
    EXPECT_EQ(rec.last(QStringLiteral("disconnect")), Json::parse(R"(["ping timeout"])"));
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("connect")) == 2; }));
    // Attempts are numbered from 1, and the successful reconnect carries the number of the attempt
    // that worked.
    EXPECT_EQ(rec.last(QStringLiteral("io:reconnect_attempt")), Json::parse("[1]"));
    EXPECT_EQ(rec.last(QStringLiteral("io:reconnect")), Json::parse("[1]"));
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 2));
    // Index 0 is the first connection, made with the old token; index 1 is the reconnection.
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(1).toObject(),
              (QJsonObject{{"token", "Bearer renovado-1"}}));
    client.disconnect();
}

TEST_F(SocketIoClientTest, anUnreachableServerIsRetriedUntilTheAttemptsRunOut) {
    // Listening and closing again yields a port that was free a moment ago, so connections to it
    // are refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    SocketIoOptions options = fastOptions();
    options.reconnectionAttempts = 2;
    options.reconnectionDelay = 10ms;
    SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), options, scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect_error")},
              {QStringLiteral("error"), QStringLiteral("reconnect_attempt"), QStringLiteral("reconnect_error"),
               QStringLiteral("reconnect_failed")});
    client.connect();
    // reconnect_failed comes after the last attempt, so the counts below are final once it is
    // here.
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("io:reconnect_failed")) == 1; }));
    // The first open and the two retries each fail, which makes 3. The reconnect events belong to
    // the retries alone, which makes 2.
    EXPECT_EQ(rec.count(QStringLiteral("io:error")), 3);
    EXPECT_EQ(rec.count(QStringLiteral("connect_error")), 3);
    EXPECT_EQ(rec.count(QStringLiteral("io:reconnect_attempt")), 2);
    EXPECT_EQ(rec.count(QStringLiteral("io:reconnect_error")), 2);
    EXPECT_FALSE(client.connected());
}

TEST_F(SocketIoClientTest, aServerThatNeverAnswersTimesOut) {
    // Accepts the TCP connection and says nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    SocketIoOptions options = fastOptions();
    options.timeout = 200ms;
    // Without reconnection the single time-out is the end of it, and no later attempt can add a
    // second error.
    options.reconnection = false;
    SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), options, scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect_error")}, {QStringLiteral("error")});
    client.connect();
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("io:error")) == 1; }));
    // The same reason reaches both levels: the manager's error and the socket's connect_error.
    EXPECT_EQ(rec.last(QStringLiteral("io:error")), Json::parse(R"(["timeout"])"));
    EXPECT_EQ(rec.last(QStringLiteral("connect_error")), Json::parse(R"(["timeout"])"));
}

// An Engine.IO server on 127.0.0.1 that says exactly what the test gives: each connection is opened with
// the given open packet, a namespace connection is accepted, and raw frames go out as they are.
class RawEngineServer {
public:
    explicit RawEngineServer(QString openPacket) : m_open(std::move(openPacket)) {
        // Port 0 lets the system choose a free one, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QWebSocket *ws = m_server.nextPendingConnection()) {
                ++connections;
                m_sockets.push_back(ws);
                // The reply handler is attached before the open packet goes out, so the client's
                // answer to that packet cannot be missed. With the socket as context, the handler
                // goes away together with it.
                QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [ws](const QString &message) {
                    // 4 is an Engine.IO message and the 0 after it a Socket.IO connect; the answer
                    // accepts the namespace and names a session.
                    if (message.startsWith(QStringLiteral("40"))) ws->sendTextMessage(QStringLiteral(R"(40{"sid":"n1"})"));
                });
                ws->sendTextMessage(m_open);
            }
        });
    }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Goes to each connection still alive, not just to the newest.
    void send(const QString &frame) {
        for (const auto &ws : m_sockets) {
            if (ws) ws->sendTextMessage(frame);
        }
    }
    // Counts the connections ever accepted and never goes down, so a value of 2 proves that the
    // client came back.
    int connections = 0;

private:
    QString m_open;
    QWebSocketServer m_server{QStringLiteral("raw"), QWebSocketServer::NonSecureMode};
    // A QPointer turns null when its socket is destroyed, so send() can pass over the ended ones.
    std::vector<QPointer<QWebSocket>> m_sockets;
};

// Valid JSON at any depth: 2 gives [[]]. Only the depth can be the reason for a refusal.
QString nestedArrays(int depth) { return QString(depth, u'[') + QString(depth, u']'); }

// Has no skip of its own: RawEngineServer needs nothing but Qt, so these tests run even where
// SocketIoPeer is unavailable.
class SocketIoHostileServer : public ::testing::Test {
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QtScheduler scheduler;
};

// An open packet whose fields are missing, of the wrong type or out of bounds is refused as a failed
// open, and the client tries again as after any failed open; the process lives on.
TEST_F(SocketIoHostileServer, aBadOpenPacketIsRefusedAndRetried) {
    // The leading 0 is the Engine.IO open packet. 999 and 600001 lie one step outside the accepted
    // range of 1000 to 600000, and the two largest numbers would overflow arithmetic done on them
    // without a check.
    const QString cases[] = {
        QStringLiteral(R"(0{"sid":"a","pingInterval":1e300})"),
        QStringLiteral(R"(0{"sid":"a","pingInterval":9223372036854775807})"),
        QStringLiteral(R"(0{"sid":"a","pingInterval":true})"),
        QStringLiteral(R"(0{"sid":"a","pingInterval":999})"),
        QStringLiteral(R"(0{"sid":"a","pingInterval":600001})"),
        QStringLiteral(R"(0{"sid":"a","pingTimeout":-1})"),
        QStringLiteral(R"(0{"sid":"a","pingTimeout":"x"})"),
        QStringLiteral(R"(0{"sid":7})"),
        QStringLiteral(R"(0{"pingInterval":25000})"),
        QStringLiteral(R"(0[1,2])"),
        QStringLiteral(R"(0{"sid":"a","x":)") + nestedArrays(50'000) + u'}',
    };
    for (const QString &open : cases) {
        RawEngineServer server(open);
        SocketIoClient client(QUrl(server.url()), fastOptions(), scheduler);
        Recorder rec;
        rec.watch(client, {QStringLiteral("connect"), QStringLiteral("connect_error")});
        client.connect();
        // A second connection can only follow a refused first one, so connect_error has been
        // recorded by then. Only 60 characters of the packet are printed, as one case holds
        // 100'000 brackets.
        ASSERT_TRUE(test::waitUntil([&] { return server.connections >= 2; })) << open.left(60).toStdString();
        EXPECT_EQ(rec.last(QStringLiteral("connect_error")), Json::parse(R"(["invalid handshake"])"));
        EXPECT_EQ(rec.count(QStringLiteral("connect")), 0);
        client.disconnect();
    }
}

TEST_F(SocketIoHostileServer, anOpenPacketWithinBoundsConnects) {
    // The intervals may be left out, and the last case sits exactly on the lower bound for one
    // field and the upper bound for the other.
    const QString cases[] = {
        QStringLiteral(R"(0{"sid":"a"})"),
        QStringLiteral(R"(0{"sid":"a","pingInterval":"25000","pingTimeout":20000})"),   // decimal text is an integer
        QStringLiteral(R"(0{"sid":"a","pingInterval":1000,"pingTimeout":600000})"),
    };
    for (const QString &open : cases) {
        RawEngineServer server(open);
        SocketIoClient client(QUrl(server.url()), fastOptions(), scheduler);
        client.connect();
        EXPECT_TRUE(test::waitUntil([&] { return client.connected(); })) << open.toStdString();
        client.disconnect();
    }
}

// A packet no server sends, or a handler that throws, drops the connection with "parse error" and the
// usual reconnection follows; no handler sees the bad packet.
TEST_F(SocketIoHostileServer, aMalformedPacketOrAThrowingHandlerDropsTheConnectionAndReconnects) {
    // 42 is a message holding an event. In order: nested too deep, not an array, cut short, a name
    // that is not text, a connect answer that is not JSON, and a correct event whose handler
    // throws.
    const QString cases[] = {
        QStringLiteral(R"(42["ev",)") + nestedArrays(50'000) + u']',
        QStringLiteral(R"(42{"ev":1})"),
        QStringLiteral(R"(42[)"),
        QStringLiteral(R"(42[7])"),
        QStringLiteral(R"(40{nome: A})"),
        QStringLiteral(R"(42["falha"])"),
    };
    for (const QString &frame : cases) {
        // This server never pings, so the long interval (25000 + 20000 ms) keeps a ping time-out
        // from ending the connection before the bad frame does.
        RawEngineServer server(QStringLiteral(R"(0{"sid":"a","pingInterval":25000,"pingTimeout":20000})"));
        SocketIoClient client(QUrl(server.url()), fastOptions(), scheduler);
        Recorder rec;
        rec.watch(client, {QStringLiteral("connect"), QStringLiteral("disconnect"), QStringLiteral("ev")});
        client.on(QStringLiteral("falha"), [](const Json &) { throw std::runtime_error("handler quebrado"); });
        client.connect();
        ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));
        server.send(frame);
        ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("disconnect")) == 1; })) << frame.left(60).toStdString();
        EXPECT_EQ(rec.last(QStringLiteral("disconnect")), Json::parse(R"(["parse error"])"));
        EXPECT_EQ(rec.count(QStringLiteral("ev")), 0);
        ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("connect")) == 2; })) << frame.left(60).toStdString();
        // Exactly two: the frame is sent once, so the new connection has nothing to stumble over
        // and stays.
        EXPECT_EQ(server.connections, 2);
        client.disconnect();
    }
}

TEST_F(SocketIoClientTest, anEventNestedTooDeepFromTheReferenceServerDropsTheConnectionAndReconnects) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    SocketIoClient client(QUrl(peer.url()), fastOptions(), scheduler);
    Recorder rec;
    rec.watch(client, {QStringLiteral("connect"), QStringLiteral("disconnect"), QStringLiteral("MESA_LOCK")});
    client.connect();
    ASSERT_TRUE(test::waitUntil([&] { return client.connected(); }));
    peer.command({{"cmd", "raw"}, {"frame", QStringLiteral(R"(42["MESA_LOCK",)") + nestedArrays(50'000) + u']'}});
    // The second connect implies that the drop has already been recorded, so the reason can be
    // read directly.
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("connect")) == 2; }));
    EXPECT_EQ(rec.last(QStringLiteral("disconnect")), Json::parse(R"(["parse error"])"));
    EXPECT_EQ(rec.count(QStringLiteral("MESA_LOCK")), 0);

    // The new connection delivers events as before.
    peer.command({{"cmd", "emit"}, {"event", "MESA_LOCK"}, {"args", QJsonArray{1}}});
    ASSERT_TRUE(test::waitUntil([&] { return rec.count(QStringLiteral("MESA_LOCK")) == 1; }));
    client.disconnect();
}

TEST_F(SocketIoClientTest, aHandlerMayDestroyTheClient) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    auto client = std::make_unique<SocketIoClient>(QUrl(peer.url()), fastOptions(), scheduler);
    // The client is destroyed while it is still calling this handler, so it must not touch its own
    // members once the handler returns.
    client->on(QStringLiteral("connect"), [&client](const Json &) { client.reset(); });
    client->connect();
    ASSERT_TRUE(test::waitUntil([&] { return client == nullptr; }));
    // Destroying the client also ends its connection, which the peer sees as a disconnect.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("disconnect"), 1));
}

} // namespace
} // namespace pdv
