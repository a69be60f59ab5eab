/*
 * Runs the sharing socket against a Socket.IO peer started by the test, covering the boot step
 * that builds it, the service's token renewal, and the lifecycle manager that reconnects or
 * disposes it. Each test points the environment or a SocketConfig at the peer, sets the token
 * member, starts a connection and then waits on the peer's reports or the service's link state,
 * because connecting finishes later than the call that starts it. The token is read through a
 * callback at handshake time, so changing the member between connects drives most scenarios.
 * Server events go from the socket through the registered table listeners to the application event
 * bus.
 */
#include "infrastructure/boot/services/init_compartilhador_socket_io.h"

#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "infrastructure/services/websocket/socket_service.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/auth_retry_http_client.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "support/run_task.h"
#include "support/socket_io_peer.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <deque>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// What the tables module will raise for a table event; here only its name and payload.
class MesaSocketEvent final : public AppEvent {
public:
    MesaSocketEvent(QString socketEvent, QString payload)
        : socketEvent(std::move(socketEvent)), payload(std::move(payload)) {}
    [[nodiscard]] QString name() const override { return QStringLiteral("MesaSocketEvent"); }
    QString socketEvent;
    QString payload;
};

// Registers the table events the way the tables module does: its own listeners replace the previous ones.
class BusMesaEvents final : public MesaSocketIoEventRegister {
public:
    // Counts the calls, so a test can tell that a second boot run registered again even though the
    // socket was reused.
    int registrations = 0;
    void registerOn(SocketIoClient &socket) override {
        ++registrations;
        for (const QString &event : events) {
            // Dropping the old listener first keeps one listener per event when the same socket is
            // registered twice. Without it, a second boot run would make one MESA_LOCK reach the
            // bus twice.
            socket.off(event);
            socket.on(event, [event](const Json &args) {
                // The payload is the whole argument array as text, so an event sent with one
                // object arrives as [{"mesaId":"m1"}], brackets included.
                AppEventBus::emit(MesaSocketEvent(event, QString::fromStdString(args.dump())));
            });
        }
    }
};

// Every message that reaches Qt's handler while it lives.
class CapturedLog {
public:
    // Starts from an empty list, since the lines are shared by all instances. The handler has to
    // be a lambda without captures, because Qt takes a plain function pointer, and that is why the
    // lines are static and not a member.
    CapturedLog() {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            lines() << message;
        });
    }
    // Puts back the handler that was there before, so messages logged after the test scope go
    // where they went earlier. Nested captures would have to end in reverse order for this to
    // hold.
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    static QStringList &lines() {
        static QStringList captured;
        return captured;
    }
    [[nodiscard]] static bool contains(const QString &text) {
        return std::any_of(lines().cbegin(), lines().cend(), [&](const QString &l) { return l.contains(text); });
    }

private:
    QtMessageHandler m_previous = nullptr;
};

class CompartilhadorSocketTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from this function and keeps the test body from running where the peer
    // can't be started. TearDown still runs after a skip, so it has to cope with an empty
    // registry.
    void SetUp() override {
        const QString reason = test::SocketIoPeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    }
    void TearDown() override {
        // The sockets go first, while the scheduler and the token they refer to are still alive.
        // The next line then runs the deletions Qt postponed with deleteLater, which would
        // otherwise wait for an event loop that may not turn again in this test.
        registry.disposeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    InitCompartilhadorSocketIo bootService() {
        // Every call makes a new step over the same registry, which is how a second run finds the
        // service of the first. The token callback reads the member when it is called, so a test
        // can change it after boot.
        return InitCompartilhadorSocketIo(registry, mesaEvents, scheduler, [this] { return token; });
    }

    // Declared before the registry so that it is destroyed after it: members go in reverse order.
    QtScheduler scheduler;
    SocketRegistry registry;
    std::shared_ptr<BusMesaEvents> mesaEvents = std::make_shared<BusMesaEvents>();
    QString token = QStringLiteral("tok-1");
};

TEST_F(CompartilhadorSocketTest, connectsWithTheBearerTokenAndTurnsServerEventsIntoBusEventsOnce) {
    CapturedLog log;
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    // Has to come before the boot step runs, because the step takes the server address from the
    // environment and throws a StateError when it is missing.
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    QStringList received;
    // Name and payload are joined into one string, so a single list comparison checks both, along
    // with the order and number of events.
    const Subscription onBus = AppEventBus::on<MesaSocketEvent>().listen(
        [&received](const std::shared_ptr<const MesaSocketEvent> &e) { received << e->socketEvent + e->payload; });

    test::runTask(bootService().execute());
    // The step ends without waiting for the server, so the test waits until the peer has reported
    // the handshake before it reads the token from it.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(0).toObject(), (QJsonObject{{"token", "Bearer tok-1"}}));
    const auto services = registry.getAll();
    // Fatal on purpose: the lines below index the first service.
    ASSERT_EQ(services.size(), 1u);
    // The peer's report only tells that the server accepted the session. The client learns of it a
    // little later, so its own state is awaited separately.
    ASSERT_TRUE(test::waitUntil([&] { return services[0]->socket().connected(); }));
    const SocketIoClient *socket = &services[0]->socket();

    // A second run (login after boot) reuses the service and its socket and registers the events again.
    test::runTask(bootService().execute());
    EXPECT_EQ(registry.getAll(), services);
    EXPECT_EQ(&services[0]->socket(), socket);
    EXPECT_EQ(mesaEvents->registrations, 2);

    peer.command({{"cmd", "emit"}, {"event", "MESA_LOCK"}, {"args", QJsonArray{QJsonObject{{"mesaId", "m1"}}}}});
    peer.command({{"cmd", "emit"}, {"event", "MESA_CLOSED"}, {"args", QJsonArray{QJsonObject{{"mesaId", "m2"}}}}});
    ASSERT_TRUE(test::waitUntil([&] { return received.size() >= 2; }));
    // Two events have arrived by now, and turning the loop once more gives a duplicate the chance
    // to show up before the exact list is compared.
    test::drainEvents();
    EXPECT_EQ(received, (QStringList{QStringLiteral(R"(MESA_LOCK[{"mesaId":"m1"}])"),
                                     QStringLiteral(R"(MESA_CLOSED[{"mesaId":"m2"}])")}));
    // Still one connection after two boot runs: the second run didn't open another session on the
    // server.
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).size(), 1);
    EXPECT_FALSE(CapturedLog::contains(QStringLiteral("tok-1")));
}

TEST_F(CompartilhadorSocketTest, theNextConnectAndTheNextReconnectionAttemptPresentTheRenewedToken) {
    CapturedLog log;
    // The shortest ping interval and time-out the client accepts from a server.
    test::SocketIoPeer peer(1000, 1000);
    // With an interval and a time-out of 1000 ms each, the client notices a silent server after
    // about 2000 ms. The 8000 ms wait further down leaves room for that and for the reconnection
    // delay.
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    test::runTask(bootService().execute());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    SocketLifecycleManager lifecycle(registry);

    // The server ends the session; the app coming back to the foreground connects with the new token.
    token = QStringLiteral("tok-2");
    peer.command({{"cmd", "disconnect"}});
    // The resume must find a socket that already knows it is down, otherwise there would be
    // nothing to reconnect.
    ASSERT_TRUE(test::waitUntil([&] { return !registry.getAll()[0]->socket().connected(); }));
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Inactive); // nothing
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    // Reports add up over the life of the peer, so the second handshake is awaited as a count of 2
    // and read at index 1.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 2));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(1).toObject(), (QJsonObject{{"token", "Bearer tok-2"}}));

    // The connection goes quiet; the client's own reconnection presents the token of that moment.
    ASSERT_TRUE(test::waitUntil([&] { return registry.getAll()[0]->socket().connected(); }));
    token = QStringLiteral("tok-3");
    // The peer stops talking without closing, so the client finds out only through its ping
    // time-out, which is the reason the log is checked for below.
    peer.command({{"cmd", "silence"}});
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 3, 8000));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(2).toObject(), (QJsonObject{{"token", "Bearer tok-3"}}));
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("(COMPARTILHADOR SOCKET.IO) Desconectado. reason=ping timeout")));
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("(COMPARTILHADOR SOCKET.IO) Reconnect attempt: 1 (auth atualizado)")));
    for (const QString &t : {QStringLiteral("tok-1"), QStringLiteral("tok-2"), QStringLiteral("tok-3")}) {
        EXPECT_FALSE(CapturedLog::contains(t)) << t.toStdString();
    }

    // Detaching disposes every socket; a later resume finds nothing to connect.
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Detached);
    EXPECT_TRUE(registry.getAll().empty());
    // Three sessions were opened and each has ended: one by the server's command, one by the
    // silence and the last by the dispose.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("disconnect"), 3));
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    EXPECT_TRUE(registry.getAll().empty());
}

TEST_F(CompartilhadorSocketTest, aRefusedTokenIsLoggedAsAConnectError) {
    CapturedLog log;
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    // In these tests the peer refuses the tokens that start with "recusado" and accepts the "tok-"
    // ones.
    token = QStringLiteral("recusado");
    test::runTask(bootService().execute());
    ASSERT_TRUE(test::waitUntil(
        [] { return CapturedLog::contains(QStringLiteral("(COMPARTILHADOR SOCKET.IO) ConnectError: Token inválido")); }));
    EXPECT_FALSE(registry.getAll()[0]->socket().connected());
}

// A handshake without a session would only be refused, and retried for ever.
TEST_F(CompartilhadorSocketTest, withoutASessionNothingConnectsUntilTheLoginOpensIt) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    // An empty token means there is no session. The step then ends normally, without an exception,
    // and registers no service.
    token.clear();
    test::runTask(bootService().execute());
    EXPECT_TRUE(registry.getAll().empty());
    // Expected to run out its 500 ms: the absence of a handshake in that time is the result.
    EXPECT_FALSE(peer.waitForReports(QStringLiteral("connection"), 1, 500));

    token = QStringLiteral("tok-2");
    // Running the same step again is all a login has to do, since the first run left nothing
    // behind in the registry.
    test::runTask(bootService().execute());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(0).toObject(), (QJsonObject{{"token", "Bearer tok-2"}}));
}

// The socket as the boot service builds it, over the peer, with its own new login: each call counts, takes
// the token it was given and answers as told.
class SocketRenewalTest : public CompartilhadorSocketTest {
protected:
    void SetUp() override {
        CompartilhadorSocketTest::SetUp();
        // A skip in the base SetUp only returns from the base function, so without this check the
        // setup would go on and use a peer that can't run.
        if (IsSkipped()) return;
        ASSERT_NE(peer.port(), 0);
        config.url = peer.url();
        config.path = QStringLiteral("/ws");
        config.transports = {QStringLiteral("websocket")};
        // Large enough that the client doesn't give up during a test. The delays of 100 to 400 ms
        // keep the retries well inside the waits used below.
        config.reconnectionAttempts = 999999;
        config.reconnectionDelay = 100ms;
        config.reconnectionDelayMax = 400ms;
        config.timeout = 5000ms;
        // Runs for each handshake and reads the token of that moment, which is how a token written
        // by renew() reaches the next attempt.
        config.authBuilder = [this](Json &payload) { payload = Json{{"token", QStringLiteral("Bearer ") + token}}; };
        config.renewAuth = [this] { return renew(this); };
    }
    // A static coroutine with the fixture as a parameter: the pointer is copied into the coroutine
    // frame, while the captures of a lambda coroutine would stay in the lambda object and depend
    // on its lifetime.
    static QCoro::Task<SessionRenewal> renew(SocketRenewalTest *t) {
        ++t->renewals;
        // With no answers left, the login counts as refused and the token stays as it was.
        // Otherwise the first answer is copied before it is removed from the queue.
        const std::pair<QString, SessionRenewal> answer =
            t->answers.empty() ? std::pair{t->token, SessionRenewal::refused} : t->answers.front();
        if (!t->answers.empty()) t->answers.pop_front();
        // The token is in place before the outcome is returned, so a socket that reconnects on
        // "renewed" already presents the new one.
        t->token = answer.first;
        co_return answer.second;
    }
    std::unique_ptr<SocketService> connected() {
        auto service = std::make_unique<SocketService>(InitCompartilhadorSocketIo::tag, config, scheduler);
        // The socket has to exist before connect(), which throws a StateError without one. On
        // return the attempt has only begun, so callers wait for the peer or the link.
        service->init();
        service->connect();
        return service;
    }
    // The tokens of one kind of report in order of arrival, so comparing the whole list also
    // proves how many attempts there were.
    [[nodiscard]] QStringList tokens(const QString &report) const {
        QStringList out;
        for (const QJsonValue &auth : peer.reported(report)) out << auth.toObject().value(QStringLiteral("token")).toString();
        return out;
    }

    test::SocketIoPeer peer;
    SocketConfig config;
    int renewals = 0;
    std::deque<std::pair<QString, SessionRenewal>> answers;
};

TEST_F(SocketRenewalTest, aRefusedTokenMakesOneNewLoginAndTheSocketConnectsWithItsToken) {
    token = QStringLiteral("recusado-antigo");
    answers = {{QStringLiteral("tok-novo"), SessionRenewal::renewed}};
    const auto service = connected();
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(tokens(QStringLiteral("refused")), QStringList{QStringLiteral("Bearer recusado-antigo")});
    EXPECT_EQ(tokens(QStringLiteral("connection")), QStringList{QStringLiteral("Bearer tok-novo")});
    EXPECT_EQ(renewals, 1);
    EXPECT_TRUE(test::waitUntil([&] { return service->link().value() == SocketLink::connected; }));
}

// Refused again with the token of its new login: the terminal itself is refused, and another login would be
// refused the same. It says so and waits, without trying, for the next login, which connects it.
TEST_F(SocketRenewalTest, aTokenRefusedAlsoAfterItsNewLoginWaitsForTheNextLogin) {
    token = QStringLiteral("recusado-1");
    answers = {{QStringLiteral("recusado-2"), SessionRenewal::renewed}};
    const auto service = connected();
    // The first refusal is of "recusado-1", the second of "recusado-2", which the single new login
    // handed out.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("refused"), 2));
    ASSERT_TRUE(test::waitUntil([&] { return service->link().value() == SocketLink::refused; }));
    // 1500 ms is more than three times the longest retry delay of 400 ms, so a socket that was
    // still retrying would have been refused a third time by then.
    EXPECT_FALSE(peer.waitForReports(QStringLiteral("refused"), 3, 1500)) << "tentou de novo sem um novo login";
    EXPECT_EQ(renewals, 1);

    // The next login (the periodic one, say) hands it a token the server takes.
    token = QStringLiteral("tok-3");
    // An explicit connect() leaves the refused state and reads the token again. The server takes
    // it at once, so the renewal count stays at 1.
    service->connect();
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(tokens(QStringLiteral("connection")), QStringList{QStringLiteral("Bearer tok-3")});
    EXPECT_TRUE(test::waitUntil([&] { return service->link().value() == SocketLink::connected; }));
    EXPECT_EQ(renewals, 1);
}

// A new login that could not reach the back office says nothing of the token: the socket tries again after
// its pause, and the next refusal asks for a login again.
TEST_F(SocketRenewalTest, aNewLoginThatCouldNotReachTheBackOfficeIsAskedForAgainAfterThePause) {
    token = QStringLiteral("recusado-1");
    // The first refusal meets an unreachable login and keeps "recusado-1", so that token is
    // refused twice. The second refusal asks again, gets "tok-2" and connects: two refusals, two
    // renewals, one connection.
    answers = {{QStringLiteral("recusado-1"), SessionRenewal::unreachable}, {QStringLiteral("tok-2"), SessionRenewal::renewed}};
    const auto service = connected();
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1, 10'000));
    EXPECT_EQ(tokens(QStringLiteral("refused")),
              (QStringList{QStringLiteral("Bearer recusado-1"), QStringLiteral("Bearer recusado-1")}));
    EXPECT_EQ(renewals, 2);
    EXPECT_EQ(tokens(QStringLiteral("connection")), QStringList{QStringLiteral("Bearer tok-2")});
}

// A server that ends every session (as one does when it restarts) is joined again by the socket itself,
// with the token of that moment; the state goes through "connecting".
TEST_F(SocketRenewalTest, aServerThatEndsTheSessionIsJoinedAgainWithoutBeingAsked) {
    const auto service = connected();
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    ASSERT_TRUE(test::waitUntil([&] { return service->link().value() == SocketLink::connected; }));
    std::vector<SocketLink> seen;
    // Listening starts once the link is up, so the list holds only what follows the server's
    // disconnect.
    const Subscription following = service->link().changes().listen([&seen](const SocketLink &l) { seen.push_back(l); });
    token = QStringLiteral("tok-2");
    peer.command({{"cmd", "disconnect"}});
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 2, 10'000));
    EXPECT_EQ(tokens(QStringLiteral("connection")).constLast(), QStringLiteral("Bearer tok-2"));
    ASSERT_TRUE(test::waitUntil([&] { return service->link().value() == SocketLink::connected; }));
    EXPECT_EQ(seen, (std::vector<SocketLink>{SocketLink::connecting, SocketLink::connected}));
    EXPECT_EQ(renewals, 0);
    service->dispose();
    EXPECT_EQ(service->link().value(), SocketLink::idle);
}

// The boot service's socket renews through the process's one re-login: calls that met 401 and the refused
// socket make one login between them, and a login that ended after the token was presented answers it.
class OneLogin final : public SessionLoginGateway {
public:
    // Writes straight into the fixture's token, which stands for the stored session, so the
    // pointer must not be used after the fixture is gone.
    explicit OneLogin(QString *token) : m_token(token) {}
    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        ++logins;
        *m_token = QStringLiteral("tok-%1").arg(logins);
        co_return SessionLoginOutcome{true, {}, false};
    }
    int logins = 0;

private:
    QString *m_token;
};

TEST_F(CompartilhadorSocketTest, theBootServicesSocketRenewsThroughTheSharedReLogin) {
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    auto login = std::make_shared<OneLogin>(&token);
    SessionReauthPolicy::installShared(std::make_shared<SessionReauthPolicy>(login));
    // The policy is shared by the whole process and its login points into this fixture. The guard
    // removes it even when an ASSERT leaves the test early, so later tests can't renew through a
    // dead pointer.
    const auto uninstall = qScopeGuard([] { SessionReauthPolicy::installShared(nullptr); });
    token = QStringLiteral("recusado");
    test::runTask(bootService().execute());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1, 10'000));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(0).toObject(), (QJsonObject{{"token", "Bearer tok-1"}}));
    // "recusado" is refused, one login turns it into "tok-1", and that token connects.
    EXPECT_EQ(login->logins, 1);
    EXPECT_TRUE(test::waitUntil([&] { return registry.getAll()[0]->link().value() == SocketLink::connected; }));
}

TEST(InitCompartilhadorSocketIo, failsWithoutTheServerAddress) {
    SocketRegistry registry;
    QtScheduler scheduler;
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:1")}});
    // The token is empty too, which with an address would end the step quietly. The StateError
    // shows that a missing address is reported even without a session.
    InitCompartilhadorSocketIo step(registry, std::make_shared<MesaSocketIoEventRegister>(), scheduler,
                                    [] { return QString(); });
    EXPECT_THROW(test::runTask(step.execute()), StateError);
    EXPECT_TRUE(registry.getAll().empty());
}

TEST(SocketService, withoutASocketEveryUseFailsWithTheStateErrorAndDisposeMakesRoomForANewOne) {
    QtScheduler scheduler;
    SocketConfig config;
    config.url = QStringLiteral("http://127.0.0.1:1");
    config.path = QStringLiteral("/ws");
    config.transports = {QStringLiteral("websocket")};
    SocketService service(QStringLiteral("(COMPARTILHADOR SOCKET.IO)"), config, scheduler);
    const QString expected = QStringLiteral("(COMPARTILHADOR SOCKET.IO) Socket ainda não foi inicializado. Chame init().");
    // The three uses that need a socket must all fail with the same message, which starts with the
    // service's tag and names init() as the way out.
    for (const auto &use : std::vector<std::function<void()>>{
             [&] { (void)service.socket(); }, [&] { service.connect(); },
             [&] { service.registerDomainListeners([](SocketIoClient &) {}); }}) {
        try {
            use();
            // Without this, a use that returned normally would pass unnoticed.
            ADD_FAILURE() << "did not fail";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    service.dispose(); // nothing to dispose

    service.init();
    const SocketIoClient *first = &service.socket();
    // A second init() keeps the existing socket, which the unchanged address proves. Replacing it
    // would lose the listeners registered on it.
    service.init();
    EXPECT_EQ(&service.socket(), first);
    CapturedLog log;
    // An exception from the listener callback is logged with the tag and goes no further, so the
    // call itself must return normally.
    service.registerDomainListeners([](SocketIoClient &) { throw ValidationDomainError(QStringLiteral("quebrou")); });
    EXPECT_TRUE(CapturedLog::contains(QStringLiteral("(COMPARTILHADOR SOCKET.IO) Erro registrando domain listeners: quebrou")));
    service.dispose();
    EXPECT_FALSE(service.hasSocket());
    service.init();
    EXPECT_TRUE(service.hasSocket());
    service.dispose();
}

} // namespace
} // namespace pdv
