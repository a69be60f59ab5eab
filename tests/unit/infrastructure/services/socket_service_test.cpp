#include "infrastructure/boot/services/init_compartilhador_socket_io.h"

#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "infrastructure/services/websocket/socket_service.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "support/run_task.h"
#include "support/socket_io_peer.h"

#include <QJsonArray>
#include <gtest/gtest.h>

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
    int registrations = 0;
    void registerOn(SocketIoClient &socket) override {
        ++registrations;
        for (const QString &event : events) {
            socket.off(event);
            socket.on(event, [event](const Json &args) {
                AppEventBus::emit(MesaSocketEvent(event, QString::fromStdString(args.dump())));
            });
        }
    }
};

// Every message that reaches Qt's handler while it lives.
class CapturedLog {
public:
    CapturedLog() {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            lines() << message;
        });
    }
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
    void SetUp() override {
        const QString reason = test::SocketIoPeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    }
    void TearDown() override {
        registry.disposeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    InitCompartilhadorSocketIo bootService() {
        return InitCompartilhadorSocketIo(registry, mesaEvents, scheduler, [this] { return token; });
    }

    QtScheduler scheduler;
    SocketRegistry registry;
    std::shared_ptr<BusMesaEvents> mesaEvents = std::make_shared<BusMesaEvents>();
    QString token = QStringLiteral("tok-1");
};

TEST_F(CompartilhadorSocketTest, connectsWithTheBearerTokenAndTurnsServerEventsIntoBusEventsOnce) {
    CapturedLog log;
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    QStringList received;
    const Subscription onBus = AppEventBus::on<MesaSocketEvent>().listen(
        [&received](const std::shared_ptr<const MesaSocketEvent> &e) { received << e->socketEvent + e->payload; });

    test::runTask(bootService().execute());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(0).toObject(), (QJsonObject{{"token", "Bearer tok-1"}}));
    const auto services = registry.getAll();
    ASSERT_EQ(services.size(), 1u);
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
    test::drainEvents();
    EXPECT_EQ(received, (QStringList{QStringLiteral(R"(MESA_LOCK[{"mesaId":"m1"}])"),
                                     QStringLiteral(R"(MESA_CLOSED[{"mesaId":"m2"}])")}));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).size(), 1);
    EXPECT_FALSE(CapturedLog::contains(QStringLiteral("tok-1")));
}

TEST_F(CompartilhadorSocketTest, theNextConnectAndTheNextReconnectionAttemptPresentTheRenewedToken) {
    CapturedLog log;
    // The shortest ping interval and time-out the client accepts from a server.
    test::SocketIoPeer peer(1000, 1000);
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    test::runTask(bootService().execute());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    SocketLifecycleManager lifecycle(registry);

    // The server ends the session; the app coming back to the foreground connects with the new token.
    token = QStringLiteral("tok-2");
    peer.command({{"cmd", "disconnect"}});
    ASSERT_TRUE(test::waitUntil([&] { return !registry.getAll()[0]->socket().connected(); }));
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Inactive); // nothing
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 2));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(1).toObject(), (QJsonObject{{"token", "Bearer tok-2"}}));

    // The connection goes quiet; the client's own reconnection presents the token of that moment.
    ASSERT_TRUE(test::waitUntil([&] { return registry.getAll()[0]->socket().connected(); }));
    token = QStringLiteral("tok-3");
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
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("disconnect"), 3));
    lifecycle.didChangeAppLifecycleState(AppLifecycleState::Resumed);
    EXPECT_TRUE(registry.getAll().empty());
}

TEST_F(CompartilhadorSocketTest, aRefusedTokenIsLoggedAsAConnectError) {
    CapturedLog log;
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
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
    token.clear();
    test::runTask(bootService().execute());
    EXPECT_TRUE(registry.getAll().empty());
    EXPECT_FALSE(peer.waitForReports(QStringLiteral("connection"), 1, 500));

    token = QStringLiteral("tok-2");
    test::runTask(bootService().execute());
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(0).toObject(), (QJsonObject{{"token", "Bearer tok-2"}}));
}

TEST(InitCompartilhadorSocketIo, failsWithoutTheServerAddress) {
    SocketRegistry registry;
    QtScheduler scheduler;
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:1")}});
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
    for (const auto &use : std::vector<std::function<void()>>{
             [&] { (void)service.socket(); }, [&] { service.connect(); },
             [&] { service.registerDomainListeners([](SocketIoClient &) {}); }}) {
        try {
            use();
            ADD_FAILURE() << "did not fail";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    service.dispose(); // nothing to dispose

    service.init();
    const SocketIoClient *first = &service.socket();
    service.init();
    EXPECT_EQ(&service.socket(), first);
    CapturedLog log;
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
