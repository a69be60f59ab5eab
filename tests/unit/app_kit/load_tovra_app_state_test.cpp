/*
 * Checks the loading of the app's global state from a real database file in a temporary folder.
 * The loader takes the database services and a function that tells the platform, and the company
 * id comes from an installed session object. TovraAppState is shared by the whole process, so the
 * fixture resets it before and after a test. Tests that need rows initialize the services first,
 * then insert them, then load.
 */
#include "app_kit/load_tovra_app_state.h"

#include "database/local_db/app_database.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/run_task.h"
#include "unit/core/shared/cache/terminal_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

// Takes the path by value, so the coroutine holds its own copy.
QCoro::Task<QString> givenPath(QString path) { co_return path; }

QCoro::Task<PlataformOptions> onADesktop() { co_return PlataformOptions::Windows; }

/// The session values the configuration repository reads its company id from.
class SessionState final : public PersistedAppState {
public:
    QString authToken() const override { return {}; }
    // Must match the id given to putEmpresa in the tests, as the company is looked up by it.
    QString empresaId() const override { return QStringLiteral("e1"); }
    QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

// The loader over a database service that opens a real file in a temporary folder.
class LoadTovraAppState : public ::testing::Test {
protected:
    LoadTovraAppState() {
        installPersistedAppState(&session);
        TovraAppState::markNotLoaded();
    }
    // The session is uninstalled here because this body runs before the members are destroyed;
    // otherwise the global would point at a dead object.
    ~LoadTovraAppState() override {
        TovraAppState::markNotLoaded();
        installPersistedAppState(nullptr);
        test::drainEvents();
    }

    [[nodiscard]] QCoro::Task<> load() { return loadTovraAppState(services, &onADesktop); }

    // Usable once the services are initialized.
    sql::Connection &c() { return services.appDb()->connection(); }

    // Members are destroyed in reverse order, so the services go before the clock and storage they
    // were given, and before the folder that holds their file.
    QTemporaryDir dir;
    VirtualTime clock;
    SessionState session;
    test::FakeSecureStorage secrets;
    DbServices services{clock, std::make_shared<test::FakeKeyValueStore>(), secrets,
                        [this] { return givenPath(dir.filePath(QStringLiteral("app.db"))); }};
};

TEST_F(LoadTovraAppState, beforeTheDatabaseIsOpenItFailsWithTheDatabaseServiceError) {
    try {
        runTask(load());
        // Reached if the load succeeds, which would otherwise let the test pass without checking
        // the error.
        ADD_FAILURE() << "nothing thrown";
    } catch (const StateError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    }
    EXPECT_FALSE(TovraAppState::isInitialized());
}

TEST_F(LoadTovraAppState, loadsTheContextOnceAndLaterCallsLeaveTheDatabaseAlone) {
    runTask(services.initialize());
    test::putTerminal(c(), QStringLiteral("t1"), QStringLiteral("PDV-01"));
    test::putEmpresa(c(), QStringLiteral("e1"), QStringLiteral("Bar do Zé"));

    runTask(load());
    EXPECT_EQ(TovraAppState::terminalId(), QStringLiteral("t1"));
    EXPECT_EQ(TovraAppState::nomeEmpresa(), QStringLiteral("Bar do Zé"));
    EXPECT_TRUE(TovraAppState::compartilharMesas());
    EXPECT_EQ(TovraAppState::currentPlataform(), PlataformOptions::Windows);

    // With the database closed, any read would fail: the second call must not make one.
    runTask(services.dispose());
    EXPECT_NO_THROW(runTask(load()));
    EXPECT_EQ(TovraAppState::terminalId(), QStringLiteral("t1"));
}

TEST_F(LoadTovraAppState, whatTheLoadingThrowsReachesTheCaller) {
    runTask(services.initialize());
    // The company is present but no terminal, so the terminal lookup is what fails.
    test::putEmpresa(c(), QStringLiteral("e1"), QStringLiteral("Bar"));
    try {
        runTask(load());
        ADD_FAILURE() << "nothing thrown";
    } catch (const NotFoundDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Terminal não encontrado"));
    }
    // A failed load must not leave the state marked as loaded, or a later call would skip reading
    // the database.
    EXPECT_FALSE(TovraAppState::isInitialized());
}

} // namespace
} // namespace pdv
