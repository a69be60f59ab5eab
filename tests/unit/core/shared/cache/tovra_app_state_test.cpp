/*
 * Checks the process-wide terminal context from load to logout, over a real database file. init
 * reads the terminal and the company, follows the preferences and, once the first have arrived,
 * asks for the platform; then the getters answer. markNotLoaded ends that: it stops following the
 * preferences and makes the getters throw again. The last test covers the choice between local and
 * remote storage, which reads table sharing from the same context. As the context outlives each
 * fixture, the tests depend on it being unloaded between them.
 */
#include "core/shared/cache/tovra_app_state.h"

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/shared/application/decide_persistence_location.h"
#include "core/shared/application/plataform_service.h"
#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "terminal_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::drainEvents;
using test::runTask;

const QString kNotInitiated = QStringLiteral("Tovra app state não foi iniciado corretamente");

// Returns the error's message, or a marker that none of the expected texts equals, so a call that
// wrongly succeeds shows up in the comparison. Exceptions of other types pass through.
QString messageOf(const std::function<void()> &work) {
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    }
    return QStringLiteral("<nothing thrown>");
}

// Stands in for platform discovery and counts how often init asks. The count is raised through a
// pointer, so its target must outlive the task.
QCoro::Task<PlataformOptions> givenPlataform(PlataformOptions plataform, int *calls) {
    ++*calls;
    co_return plataform;
}

/// Preferences that arrive only when the test says so.
class ControlledPreferences final : public ConfiguracoesRepositoryContract {
public:
    QCoro::Task<TerminalEntity> getTerminal() override {
        TerminalEntity terminal;
        terminal.id = QStringLiteral("t1");
        terminal.codigoInterno = QStringLiteral("PDV-01");
        co_return terminal;
    }
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override { return values.stream(); }

    StreamController<PreferenciasTerminalEntity> values{Delivery::Sync};
};

// The terminal context over a real database file; the context is process-wide, so every test leaves it
// not loaded.
class TovraAppStateTest : public ::testing::Test {
protected:
    // The context may hold what ran before in this process; each test starts from not loaded.
    TovraAppStateTest() { TovraAppState::markNotLoaded(); }
    ~TovraAppStateTest() override {
        TovraAppState::markNotLoaded();
        // Runs while db and the repositories still exist, so work left pending by the unload can
        // finish before they are destroyed.
        drainEvents();
    }

    sql::Connection &c() { return db->connection(); }

    // Leaves the preferences out, so a test that adds none sees the defaults.
    void putRows() {
        test::putTerminal(c(), QStringLiteral("t1"), QStringLiteral("PDV-01"));
        test::putEmpresa(c(), QStringLiteral("e1"), QStringLiteral("Bar do Zé"));
    }

    // Captures this for the counter, so the fixture must outlive the task. Each discovery raises
    // discoveries, which tells a real load from a call that did nothing.
    [[nodiscard]] QCoro::Task<> init(PlataformOptions plataform = PlataformOptions::Windows) {
        return TovraAppState::init(configuracoes, empresas, [this, plataform] {
            return givenPlataform(plataform, &discoveries);
        });
    }

    // dir and clock are declared before db because db is built from them. In the reverse order of
    // destruction, the fixture gives up db before the directory is removed.
    QTemporaryDir dir;
    VirtualTime clock;
    std::shared_ptr<AppDatabase> db =
        std::make_shared<AppDatabase>(sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), clock);
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes =
        std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"));
    std::shared_ptr<EmpresaDbRepository> empresas = std::make_shared<EmpresaDbRepository>(db);
    int discoveries = 0;
};

TEST_F(TovraAppStateTest, everyGetterRefusesUntilLoaded) {
    // currPlataformSupportsTef sits outside the context but depends on its platform, so it must
    // refuse in the same way.
    const std::vector<std::pair<const char *, std::function<void()>>> getters{
        {"terminalId", [] { (void)TovraAppState::terminalId(); }},
        {"codigoTerminal", [] { (void)TovraAppState::codigoTerminal(); }},
        {"empresaId", [] { (void)TovraAppState::empresaId(); }},
        {"nomeEmpresa", [] { (void)TovraAppState::nomeEmpresa(); }},
        {"currentPlataform", [] { (void)TovraAppState::currentPlataform(); }},
        {"compartilharMesas", [] { (void)TovraAppState::compartilharMesas(); }},
        {"isFiscalAtivo", [] { (void)TovraAppState::isFiscalAtivo(); }},
        {"leitorHabilitado", [] { (void)TovraAppState::leitorHabilitado(); }},
        {"currPlataformSupportsTef", [] { (void)PlataformService::currPlataformSupportsTef(); }},
    };
    for (const auto &[name, getter] : getters) {
        EXPECT_EQ(messageOf(getter), kNotInitiated) << name;
        EXPECT_THROW(getter(), ValidationDomainError) << name;
    }
    EXPECT_FALSE(TovraAppState::isInitialized());
}

TEST_F(TovraAppStateTest, loadsTheTerminalTheCompanyThePlatformAndThePreferences) {
    putRows();
    // Each flag is the opposite of its default (sharing on, fiscal off, reader off), so a default
    // left in place cannot pass for the stored value.
    test::putPreferencias(c(), false, true, true);

    runTask(init(PlataformOptions::Stone));

    EXPECT_TRUE(TovraAppState::isInitialized());
    EXPECT_EQ(TovraAppState::terminalId(), QStringLiteral("t1"));
    EXPECT_EQ(TovraAppState::codigoTerminal(), QStringLiteral("PDV-01"));
    EXPECT_EQ(TovraAppState::empresaId(), QStringLiteral("e1"));
    EXPECT_EQ(TovraAppState::nomeEmpresa(), QStringLiteral("Bar do Zé"));
    EXPECT_EQ(TovraAppState::currentPlataform(), PlataformOptions::Stone);
    EXPECT_FALSE(TovraAppState::compartilharMesas());
    EXPECT_TRUE(TovraAppState::isFiscalAtivo());
    EXPECT_TRUE(TovraAppState::leitorHabilitado());
    EXPECT_TRUE(PlataformService::currPlataformSupportsTef());
}

TEST_F(TovraAppStateTest, withoutAPreferencesRowTheDefaultsApplyAndTablesAreShared) {
    putRows();
    // init completes though there is no preferences row: the repository still emits a first value,
    // the defaults. Without one, init would go on waiting.
    runTask(init());
    EXPECT_TRUE(TovraAppState::compartilharMesas());
    EXPECT_FALSE(TovraAppState::isFiscalAtivo());
    EXPECT_FALSE(TovraAppState::leitorHabilitado());
    EXPECT_FALSE(PlataformService::currPlataformSupportsTef());   // a desktop has no acquirer terminal
}

TEST_F(TovraAppStateTest, aNullReaderFlagReadsAsOff) {
    putRows();
    test::putPreferencias(c(), true, false, std::nullopt);
    runTask(init());
    EXPECT_FALSE(TovraAppState::leitorHabilitado());
}

TEST_F(TovraAppStateTest, theGettersFollowEveryChangeOfThePreferences) {
    putRows();
    test::putPreferencias(c(), true, false, false);
    runTask(init());

    // init has already subscribed the context, so no second init is needed: the change made on
    // this connection is delivered as the events run.
    c().execute(QStringLiteral("UPDATE preferencias_terminal SET compartilhar_mesas = 0, fiscal_ativo = 1, "
                               "leitor_habilitado = 1"));
    drainEvents();
    EXPECT_FALSE(TovraAppState::compartilharMesas());
    EXPECT_TRUE(TovraAppState::isFiscalAtivo());
    EXPECT_TRUE(TovraAppState::leitorHabilitado());

    // Losing the row counts as a change too, and brings the defaults back.
    c().execute(QStringLiteral("DELETE FROM preferencias_terminal"));
    drainEvents();
    EXPECT_TRUE(TovraAppState::compartilharMesas());
    EXPECT_FALSE(TovraAppState::isFiscalAtivo());
}

TEST_F(TovraAppStateTest, aSharingTerminalReadsSharingOnAsSoonAsInitReturns) {
    // No event is delivered between the end of init and this read: the first preferences must already
    // be in, or a shared table's sale would be stored on this terminal alone.
    putRows();
    runTask(init());
    EXPECT_TRUE(TovraAppState::compartilharMesas());
    EXPECT_EQ(decidePersistenceLocationByStrategy(std::nullopt, PersistenceStrategy::letEnviromentDecide),
              PersistenceLocation::remote);
}

TEST_F(TovraAppStateTest, initWaitsForTheFirstPreferencesBeforeMarkingTheContextLoaded) {
    auto controlled = std::make_shared<ControlledPreferences>();
    putRows();
    bool done = false;
    // The lambda captures nothing and takes what it needs as parameters, because a coroutine keeps
    // copies of its parameters but not of its lambda's captures.
    auto waiting = [](std::shared_ptr<ControlledPreferences> repo, std::shared_ptr<EmpresaRepository> emp,
                      int *calls, bool *finished) -> QCoro::Task<> {
        const auto discover = [calls] { return givenPlataform(PlataformOptions::Windows, calls); };
        QCoro::Task<> loading = TovraAppState::init(std::move(repo), std::move(emp), discover);
        co_await std::move(loading);
        *finished = true;
    };
    auto task = waiting(controlled, empresas, &discoveries, &done);
    // Lets init get as far as it can without preferences; it must still be waiting afterwards.
    drainEvents();
    EXPECT_FALSE(done);
    EXPECT_FALSE(TovraAppState::isInitialized());

    PreferenciasTerminalEntity sharing;
    sharing.compartilharMesas = true;
    // The first value ends the wait. It is also what the getter returns, since the preferences
    // here come from the controlled stream and not from the database.
    controlled->values.add(sharing);
    runTask(std::move(task));
    EXPECT_TRUE(done);
    EXPECT_TRUE(TovraAppState::compartilharMesas());
}

TEST_F(TovraAppStateTest, aLogoutWhileInitWaitsFailsTheInitInsteadOfLeavingItHanging) {
    auto controlled = std::make_shared<ControlledPreferences>();
    putRows();
    auto task = TovraAppState::init(controlled, empresas, [this] {
        return givenPlataform(PlataformOptions::Windows, &discoveries);
    });
    drainEvents();
    // Unloading drops the subscription init was waiting on, so no first value can reach it any
    // more; init has to end with an error instead.
    TovraAppState::markNotLoaded();
    EXPECT_FALSE(controlled->values.hasListeners());
    EXPECT_EQ(messageOf([&] { runTask(std::move(task)); }), kNotInitiated);
    EXPECT_FALSE(TovraAppState::isInitialized());
    // Zero shows the order inside init: the platform is asked for after the first preferences
    // arrive, which did not happen here.
    EXPECT_EQ(discoveries, 0);
}

TEST_F(TovraAppStateTest, aSecondInitDoesNothingEvenWhenTheRowsChanged) {
    putRows();
    runTask(init());
    c().execute(QStringLiteral("UPDATE terminal SET id = 't2', codigo_interno = 'PDV-02'"));
    // With no company row a real load would throw, so the second init returning quietly shows that
    // it did not load again.
    c().execute(QStringLiteral("DELETE FROM empresa"));

    runTask(init(PlataformOptions::Cielo));

    EXPECT_EQ(TovraAppState::terminalId(), QStringLiteral("t1"));
    EXPECT_EQ(TovraAppState::codigoTerminal(), QStringLiteral("PDV-01"));
    EXPECT_EQ(TovraAppState::currentPlataform(), PlataformOptions::Windows);
    EXPECT_EQ(discoveries, 1);
}

TEST_F(TovraAppStateTest, aMissingTerminalOrCompanyReachesTheCallerAndNothingIsLoaded) {
    struct Case {
        const char *name;
        bool terminal;
        bool empresa;
        const char *text;
    };
    const std::vector<Case> cases{{"sem terminal", false, true, "ValidationError: Terminal não encontrado"},
                                  {"sem empresa", true, false, "ValidationError: Empresa não encontrada"}};
    for (const Case &k : cases) {
        c().execute(QStringLiteral("DELETE FROM terminal"));
        c().execute(QStringLiteral("DELETE FROM empresa"));
        if (k.terminal) test::putTerminal(c(), QStringLiteral("t1"), QStringLiteral("PDV-01"));
        if (k.empresa) test::putEmpresa(c(), QStringLiteral("e1"), QStringLiteral("Bar"));
        try {
            runTask(init());
            ADD_FAILURE() << k.name << ": nothing thrown";
        } catch (const NotFoundDomainError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(k.text)) << k.name;
        }
        EXPECT_FALSE(TovraAppState::isInitialized()) << k.name;
        EXPECT_EQ(messageOf([] { (void)TovraAppState::terminalId(); }), kNotInitiated) << k.name;
    }
    // Both lookups fail before the platform is asked for.
    EXPECT_EQ(discoveries, 0);
}

TEST_F(TovraAppStateTest, logoutHidesTheContextStopsFollowingThePreferencesAndTheNextInitReadsAgain) {
    putRows();
    test::putPreferencias(c(), false, false, false);
    // These preferences disagree with the stored row: sharing is on here and off in the row. The
    // value read after the second init therefore tells which source it came from.
    auto controlled = std::make_shared<ControlledPreferences>();
    auto task = TovraAppState::init(controlled, empresas, [this] {
        return givenPlataform(PlataformOptions::Windows, &discoveries);
    });
    controlled->values.add(PreferenciasTerminalEntity{});
    runTask(std::move(task));
    ASSERT_TRUE(TovraAppState::compartilharMesas());

    TovraAppState::markNotLoaded();
    EXPECT_FALSE(controlled->values.hasListeners());
    EXPECT_EQ(messageOf([] { (void)TovraAppState::compartilharMesas(); }), kNotInitiated);
    EXPECT_EQ(messageOf([] { (void)TovraAppState::empresaId(); }), kNotInitiated);

    c().execute(QStringLiteral("UPDATE terminal SET id = 't2'"));
    runTask(init());
    EXPECT_EQ(TovraAppState::terminalId(), QStringLiteral("t2"));
    EXPECT_FALSE(TovraAppState::compartilharMesas());   // the stored row, not the earlier watch's value
    // One for each load, since the unload makes the next init a full one.
    EXPECT_EQ(discoveries, 2);
}

TEST_F(TovraAppStateTest, persistenceLocationFollowsForceStrategyAndTableSharing) {
    struct Case {
        std::optional<bool> force;
        PersistenceStrategy strategy;
        PersistenceLocation expected;
    };
    // Cases that can be decided before any load. Force true gives local even with a remote
    // strategy; false or no value leaves the choice to the strategy, as in the rows that expect
    // remote.
    const std::vector<Case> unloaded{
        {true, PersistenceStrategy::remote, PersistenceLocation::local},
        {false, PersistenceStrategy::remote, PersistenceLocation::remote},
        {std::nullopt, PersistenceStrategy::remote, PersistenceLocation::remote},
        {std::nullopt, PersistenceStrategy::local, PersistenceLocation::local},
        {true, PersistenceStrategy::letEnviromentDecide, PersistenceLocation::local},
    };
    for (size_t i = 0; i < unloaded.size(); ++i) {
        EXPECT_EQ(decidePersistenceLocationByStrategy(unloaded[i].force, unloaded[i].strategy), unloaded[i].expected)
            << i;
    }
    // False does not mean remote: with letEnviromentDecide the context is still asked, and while
    // unloaded it throws.
    EXPECT_EQ(messageOf([] {
                  (void)decidePersistenceLocationByStrategy(false, PersistenceStrategy::letEnviromentDecide);
              }),
              kNotInitiated);
    // A value outside the enum must be refused rather than fall to one of the two locations.
    EXPECT_EQ(messageOf([] { (void)decidePersistenceLocationByStrategy(false, static_cast<PersistenceStrategy>(7)); }),
              QStringLiteral("Estratégia de persistência inválida"));

    putRows();
    test::putPreferencias(c(), false, false, false);
    runTask(init());
    // Sharing is off in the stored row, so the context now decides for local.
    EXPECT_EQ(decidePersistenceLocationByStrategy(std::nullopt, PersistenceStrategy::letEnviromentDecide),
              PersistenceLocation::local);
    EXPECT_EQ(toString(PersistenceLocation::remote), QStringLiteral("PersistenceLocation.remote"));
    EXPECT_EQ(persistenceLocationName(PersistenceLocation::local), QStringLiteral("local"));
}

} // namespace
} // namespace pdv
