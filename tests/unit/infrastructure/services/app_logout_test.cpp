// Logging the terminal out over a real database file, a registry with a socket and the loaded terminal
// context: who may, what a logout wipes, and that it wipes nothing while sales are still unsent.
#include "core/auth/domain/events/login_succeeded_event.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/pdv_application/events/listeners/login_succeeded_listenner.h"
#include "core/pdv_application/services/app_logout_service.h"
#include "infrastructure/boot/services/init_compartilhador_socket_io.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/environment.h"
#include "support/socket_io_peer.h"
#include "support/wait_until.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/domain/policies/user_policy_port.h"
#include "core/shared/cache/tovra_app_state.h"
#include "database/local_db/app_database.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/app_logout_steps.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "infrastructure/services/websocket/socket_service.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv::app_logout_test {
namespace {

using test::runTask;

// Takes the path by value, so the coroutine's frame owns it and the temporary built by the caller
// may go.
QCoro::Task<QString> logoutDbPath(QString path) { co_return path; }

// Grants every permission, so when an inactive user is refused in these tests, the refusal comes
// from the ativo flag and not from the policy.
class AnyActiveUser final : public UserPolicy {
public:
    [[nodiscard]] bool checkPermission(const UsuarioPdvEntity &) const override { return true; }
};

// Returns the message of a PdvError, or a marker text when nothing was thrown, so a missing
// failure shows up in the comparison. Other exception types pass through and fail the test.
QString failureOf(const std::function<void()> &work) {
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    }
    return QStringLiteral("<nada lançado>");
}

UsuarioPdvEntity gerente(bool ativo = true) {
    UsuarioPdvEntity u;
    u.id = QStringLiteral("gerente");
    u.ativo = ativo;
    return u;
}

class AppLogoutTest : public ::testing::Test {
protected:
    // The database is opened first. The terminal context is static and may still be loaded from an
    // earlier test, so it is marked not loaded before it is filled again.
    AppLogoutTest() {
        runTask(db->initialize());
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
        // The tests count this service in the registry and don't look at its connection; it is
        // there so that a logout has something to dispose of.
        SocketConfig config;
        config.url = QStringLiteral("http://127.0.0.1:9");
        (void)sockets.registerService(QStringLiteral("compartilhador"),
                                      std::make_shared<SocketService>(QStringLiteral("(TESTE)"), config, clock));
    }
    // Runs before the members are destroyed, so the sockets are disposed of while their clock
    // still exists. The static context is cleared for the next test.
    ~AppLogoutTest() override {
        sockets.disposeAll();
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    // Builds the service over the real logout steps. The last step is a callback that counts its
    // calls in forgotten; it captures the fixture, so the service must not outlive it. Without a
    // provider there is no way to check a password.
    AppLogoutService service(std::shared_ptr<UsuarioPdvDataProvider> provider = nullptr) {
        return AppLogoutService(std::move(provider), std::make_shared<AnyActiveUser>(),
                                makeAppLogoutSteps(db, sockets, [this] { ++forgotten; }));
    }

    // Looked up through db on each call, so after a logout it reaches the database that is open
    // then, not a connection kept from before.
    sql::Connection &c() { return db->appDb()->connection(); }
    [[nodiscard]] qint64 vendas() { return c().selectFirst(QStringLiteral("SELECT COUNT(*) FROM venda"))->at(0).toInt(); }

    /// Nothing of the session was touched.
    void expectUntouched() {
        EXPECT_TRUE(TovraAppState::isInitialized());
        EXPECT_EQ(sockets.getAll().size(), 1u);
        EXPECT_EQ(forgotten, 0);
        EXPECT_TRUE(db->isInitialized());
    }

    QTemporaryDir dir;
    VirtualTime clock;
    std::shared_ptr<test::FakeKeyValueStore> preferences = std::make_shared<test::FakeKeyValueStore>();
    test::FakeSecureStorage secrets;
    // Name, without folder, of the file whose removal is to fail.
    QString refuseToRemove;
    // The removal function reports failure for the refused name without touching the file and
    // really deletes the others. Its lambdas use dir and refuseToRemove, which are declared
    // earlier and so outlive this member.
    std::shared_ptr<DbServices> db = std::make_shared<DbServices>(
        clock, preferences, secrets, [this] { return logoutDbPath(dir.filePath(QStringLiteral("app.db"))); },
        [this](const QString &file) { return QFileInfo(file).fileName() != refuseToRemove && QFile::remove(file); });
    SocketRegistry sockets;
    int forgotten = 0;
};

TEST_F(AppLogoutTest, aLogoutWipesTheTerminalAndLeavesAnEmptyOpenDatabase) {
    // A completed job must not hold up the logout; it is there to show that the rows are gone
    // afterwards.
    c().execute(QStringLiteral("INSERT INTO jobs (id, key, payload, scheduled_at, status, attempts, priority, "
                               "created_at) VALUES ('j1', 'print_order', '{}', 0, 'completed', 0, 2, 0)"));
    runTask(service().execute(gerente()));

    EXPECT_FALSE(TovraAppState::isInitialized());
    EXPECT_TRUE(sockets.getAll().empty());
    EXPECT_EQ(forgotten, 1);
    // Asserted first, because the query below needs an open database.
    ASSERT_TRUE(db->isInitialized());
    EXPECT_EQ(c().selectFirst(QStringLiteral("SELECT COUNT(*) FROM jobs"))->at(0).toInt(), 0);
}

TEST_F(AppLogoutTest, aSaleNotYetOnTheServerRefusesTheLogoutBeforeAnythingChanges) {
    // A bare row with only an id already counts as a sale not yet sent.
    c().execute(QStringLiteral("INSERT INTO venda (id) VALUES ('v1')"));
    AppLogoutService logout = service();
    EXPECT_EQ(failureOf([&] { runTask(logout.execute(gerente())); }),
              QStringLiteral("Existem vendas ainda não sincronizadas com o servidor. Verifique sua conexão e aguarde a "
                             "sincronização antes de sair."));
    // The refusal has to come before the first step, so the context, socket and database are all
    // as they were.
    expectUntouched();
    EXPECT_EQ(vendas(), 1);
}

TEST_F(AppLogoutTest, whoMayLogOut) {
    AppLogoutService logout = service();
    // The inactive user is refused by execute() itself, without a separate call to authorize()
    // first.
    EXPECT_EQ(failureOf([&] { runTask(logout.execute(gerente(false))); }), QStringLiteral("Usuário não possui permissão"));
    expectUntouched();
    // The service was built without a provider, so the password is refused for that reason,
    // whatever its value.
    EXPECT_EQ(failureOf([&] { (void)runTask(logout.authorizeByPassword(QStringLiteral("1234"))); }),
              QStringLiteral("Usuário não configurado para autenticação"));
    EXPECT_TRUE(logout.authorize(gerente()));
    EXPECT_FALSE(logout.authorize(gerente(false)));
}

// Shows the order of the steps: the context is cleared before the database file is removed, while
// the sockets and the callback come after it. With the removal failing, the first stays done, the
// socket count stays 1 and forgotten stays 0. Nothing is rolled back.
TEST_F(AppLogoutTest, aFailingStepEndsTheLogoutThereAndKeepsTheEarlierStepsDone) {
    refuseToRemove = QStringLiteral("app.db");
    AppLogoutService logout = service();
    EXPECT_NE(failureOf([&] { runTask(logout.execute(gerente())); }), QStringLiteral("<nada lançado>"));
    EXPECT_FALSE(TovraAppState::isInitialized());
    EXPECT_EQ(sockets.getAll().size(), 1u);
    EXPECT_EQ(forgotten, 0);
}

// The coroutine's frame keeps init alive until the connection work ends. The registry and the
// scheduler are references, so the caller must keep them alive that long.
QCoro::Task<> openSocketAfterLogin(SocketRegistry &registry, Scheduler &scheduler) {
    InitCompartilhadorSocketIo init(registry, std::make_shared<MesaSocketIoEventRegister>(), scheduler,
                                    [] { return QStringLiteral("tok-2"); });
    co_await init.execute();
}

// The table-sharing socket across a logout and the next first access, against the socket.io server.
TEST(LogoutAndLoginSocket, theLogoutClosesTheSocketAndTheNextLoginOpensANewOne) {
    if (const QString reason = test::SocketIoPeer::unavailableReason(); !reason.isEmpty()) {
        GTEST_SKIP() << reason.toStdString();
    }
    test::SocketIoPeer peer;
    ASSERT_NE(peer.port(), 0);
    // Loaded before the first login event, so that the socket opened by the listener goes to this
    // peer.
    Environment::load({{QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL"), peer.url()}});
    QtScheduler scheduler;
    SocketRegistry registry;
    LoginSucceededListenner listener([&registry, &scheduler] { return openSocketAfterLogin(registry, scheduler); });
    listener.listen();

    AppEventBus::emit(LoginSucceededEvent{});
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 1));
    ASSERT_EQ(registry.getAll().size(), 1u);
    // Kept beyond the disposal, to be compared with the entry that the second login registers.
    const auto first = registry.getAll()[0];

    // The logout's socket step.
    registry.disposeAll();
    // Waits for the server's own report, so the close is seen at the other end and not just in the
    // registry.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("disconnect"), 1));
    EXPECT_TRUE(registry.getAll().empty());

    // The listener isn't registered again: the same subscription has to open a socket for each
    // login.
    AppEventBus::emit(LoginSucceededEvent{});
    // The count covers the whole life of the peer, so 2 means one connection from each login, and
    // index 1 below is the second.
    ASSERT_TRUE(peer.waitForReports(QStringLiteral("connection"), 2));
    EXPECT_EQ(peer.reported(QStringLiteral("connection")).at(1).toObject(), (QJsonObject{{"token", "Bearer tok-2"}}));
    ASSERT_EQ(registry.getAll().size(), 1u);
    EXPECT_NE(registry.getAll()[0], first);
    registry.disposeAll();
    // Objects released with deleteLater() go only when this event is handled; it is sent here
    // while the peer and the scheduler still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace pdv::app_logout_test
