/*
 * Runs DbServices over a real database file in a temporary folder, with fake preferences and
 * secrets, virtual time and a sync connector whose calls all fail. The fixture hands the service
 * its path, removal and sync setup as callbacks, and records bus events, removals and token
 * requests so that tests can check the order of the work. The tests go from opening, closing and
 * connecting to recovery, reset and the notice about a lost database. Events and the effects of a
 * download arrive through the event loop, so tests drain it before they look.
 */
#include "infrastructure/services/db_services.h"

#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "database/powersync/backend_connector.h"
#include "database/powersync/sale_recovery.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "fakes/fake_connectivity.h"
#include "fakes/fake_stores.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pdv {
namespace {

const QString kNotInitialized = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");

// The parameter is taken by value on purpose: the coroutine frame keeps its own copy, so the
// caller's temporary string may be gone by the time the task is awaited.
QCoro::Task<QString> givenPath(QString path) { co_return path; }

/// A database service over a real file in a temporary folder, recording the bus events and every file
/// deletion it asks for.
class DbServicesFile : public ::testing::Test {
protected:
    DbServicesFile() {
        m_ready = AppEventBus::on<DatabaseReadyEvent>().listen([this](const auto &) { events << "ready"; });
        m_closed = AppEventBus::on<DatabaseClosedEvent>().listen([this](const auto &) { events << "closed"; });
    }

    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("app.db")); }

    // Drains the event loop first, because bus events are not delivered at the moment they are
    // sent. The exchange leaves the list empty, so each call returns only what arrived since the
    // previous one.
    [[nodiscard]] QStringList drainedEvents() {
        test::drainEvents();
        return std::exchange(events, {});
    }

    // Works only while the database is open, since powerSyncDb() throws StateError otherwise. Ask
    // for it again after a reset instead of keeping the reference: the reset closes this database
    // and opens another.
    sql::Connection &c() { return *services.powerSyncDb()->connection(); }

    QTemporaryDir dir;
    // The service is built from clock, preferences and secrets, so these have to stay declared
    // above it. Its callbacks capture this and read the other members when they are called.
    VirtualTime clock;
    std::shared_ptr<test::FakeKeyValueStore> preferences = std::make_shared<test::FakeKeyValueStore>();
    test::FakeSecureStorage secrets;
    QStringList removed;
    // Full path of the one file whose removal is to fail; the remove callback reports it as not
    // deleted and leaves it in place.
    QString refuseToRemove;
    DbServices services{clock, preferences, secrets,
                        [this] { return givenPath(path()); },
                        [this](const QString &file) {
                            // Noted before the outcome is known, so a refused removal is listed
                            // too. For the refused path the && stops before QFile::remove is
                            // reached.
                            removed << QFileInfo(file).fileName();
                            return file != refuseToRemove && QFile::remove(file);
                        },
                        offlineSync()};
    QStringList events;
    // The sync client's asks for a token, each a (failed) attempt to reach the sync service.
    int credentialAsks = 0;

private:
    // No sync service here: the client keeps trying on virtual time that never moves.
    class OfflineConnector final : public PowerSyncBackendConnector {
    public:
        explicit OfflineConnector(int &asks) : m_asks(asks) {}
        QCoro::Task<PowerSyncCredentials> fetchCredentials() override {
            ++m_asks;
            throw SocketError(QStringLiteral("sem rede"));
            // Never reached, but a co_return is what makes this function a coroutine. The
            // exception above is therefore held in the task and thrown where the caller awaits it,
            // as a real network failure would be.
            co_return PowerSyncCredentials{};
        }
        QCoro::Task<> uploadData(SyncDatabase &) override {
            throw SocketError(QStringLiteral("sem rede"));
            co_return;
        }

    private:
        int &m_asks;
    };
    SyncConnectionSetup offlineSync() {
        SyncConnectionSetup setup;
        setup.makeConnector = [this] { return std::make_shared<OfflineConnector>(credentialAsks); };
        // The deleter does nothing because the clock is a member of the fixture; the setup gets
        // the shared_ptr it asks for without owning the clock.
        setup.scheduler = std::shared_ptr<Scheduler>(&clock, [](Scheduler *) {});
        return setup;
    }

    Subscription m_ready;
    Subscription m_closed;
};

TEST_F(DbServicesFile, initializeOpensTheFileOnceAndAnnouncesIt) {
    EXPECT_FALSE(services.isInitialized());
    try {
        (void)services.appDb();
        ADD_FAILURE() << "appDb before initialize";
    } catch (const StateError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), kNotInitialized);
    }
    EXPECT_THROW((void)services.powerSyncDb(), StateError);

    test::runTask(services.initialize());
    test::runTask(services.initialize());

    EXPECT_TRUE(services.isInitialized());
    // One event for two calls: the second initialize found the database open and did not open or
    // announce it again.
    EXPECT_EQ(drainedEvents(), QStringList{"ready"});
    EXPECT_TRUE(QFile::exists(path()));
    // Synced tables laid out by the sync client, local ones and the version by the typed database.
    EXPECT_EQ(c().userVersion(), AppDatabase::schemaVersion);
    EXPECT_TRUE(c().selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'venda'")).has_value());
    EXPECT_TRUE(c().selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'jobs'")).has_value());
    EXPECT_EQ(services.appDb()->connection().path(), path());
}

TEST_F(DbServicesFile, disposeClosesAndAlwaysAnnouncesIt) {
    // Nothing has been opened yet and the event is still sent, so a listener can't take it as
    // proof that a database was open before.
    test::runTask(services.dispose());
    EXPECT_EQ(drainedEvents(), QStringList{"closed"});

    test::runTask(services.initialize());
    const auto app = services.appDb();
    test::runTask(services.dispose());
    EXPECT_EQ(drainedEvents(), (QStringList{"ready", "closed"}));
    EXPECT_FALSE(services.isInitialized());
    EXPECT_THROW((void)services.appDb(), StateError);
    // A repository still holding the old database fails instead of writing to a closed file.
    EXPECT_THROW(test::runTask(app->execute(QStringLiteral("DELETE FROM jobs"))), std::exception);
}

TEST_F(DbServicesFile, connectOnAClosedDatabaseOpensItFirstAndDisconnectIsIdempotent) {
    // Disconnecting before there is a connection, or even an open database, is accepted and
    // changes nothing.
    test::runTask(services.disconnectPowerSync());
    EXPECT_FALSE(services.isConnected());
    test::runTask(services.connectPowerSync());
    EXPECT_TRUE(services.isConnected());
    EXPECT_TRUE(services.isInitialized());
    EXPECT_EQ(drainedEvents(), QStringList{"ready"});
    test::runTask(services.disconnectPowerSync());
    EXPECT_FALSE(services.isConnected());
}

// The sync client waits out its pause after an attempt nobody answered, unless the connectivity service says
// the terminal is online again: then it tries at once, as the parked jobs do. Disconnected, it hears no more.
TEST_F(DbServicesFile, theNetworksReturnWakesTheSyncClientAtOnce) {
    const auto net = std::make_shared<test::FakeConnectivity>();
    TovraAppServices::setConnectivityService(net);
    // A failed ASSERT returns from the test at once, so a guard and not a last line takes the fake
    // out of the registry, where later tests would find it.
    const auto unpublish = qScopeGuard([] { TovraAppServices::setConnectivityService(nullptr); });
    test::runTask(services.connectPowerSync());
    // The first attempt fails and the client goes into its pause. Virtual time stands still in
    // this test, so that pause can't run out by itself and a second request can only come from the
    // network's return.
    ASSERT_TRUE(test::waitUntil([&] { return credentialAsks == 1; }));
    test::drainEvents();

    net->stable.setValue(false);
    test::drainEvents();
    EXPECT_EQ(credentialAsks, 1) << "going offline asks for nothing";
    net->stable.setValue(true);
    ASSERT_TRUE(test::waitUntil([&] { return credentialAsks == 2; })) << "the return did not wake the sync client";

    test::drainEvents();
    test::runTask(services.disconnectPowerSync());
    // The same drop and return that woke the client before; once disconnected, the count has to
    // stay at 2.
    net->stable.setValue(false);
    net->stable.setValue(true);
    test::drainEvents();
    EXPECT_EQ(credentialAsks, 2);
}

// A rebuilt file's recovery settles against the back office's copy once a download lands with nothing local
// waiting for upload: a sale queued meanwhile is not in that copy yet, so the account waits for the next
// download, once its upload went.
TEST_F(DbServicesFile, aRecoverySettlesOnlyAtADownloadWithNothingQueued) {
    {
        // Prepares the rebuilt file by hand before the service sees it: sale number 9 is recorded
        // as lost and kept for recovery. The database is closed at the end of the block, so the
        // service opens a file that nobody else holds.
        SyncDatabase rebuilt(path(), syncSchema(), clock);
        test::runTask(rebuilt.waitForReady());
        FileSales lost;
        lost.sales.insert(QStringLiteral("perdida-9"), SalvagedSale{9, 42.5});
        keepSalesForRecovery(*rebuilt.connection(), lost, SalvagePlan{}, QStringLiteral("app.db.danificado-20260310-150600"));
        rebuilt.close();
    }
    test::runTask(services.connectPowerSync());
    ASSERT_TRUE(recoveryPending(c()));
    // A sale made since the start, its upload not yet answered.
    c().execute(QStringLiteral("INSERT INTO sync_crud (tx_id, op, table_name, row_id, data, op_id) VALUES "
                               "(1, 'PUT', 'venda', 'nova', '{\"numero_venda\":10}', 'op-1')"));
    const auto downloadLands = [&] {
        // A later download: its time is its own (the sync client's timers stay where they are).
        clock.setNow(clock.now().addSecs(1));
        services.powerSyncDb()->markDownloadApplied();
        test::drainEvents();
    };
    downloadLands();
    EXPECT_FALSE(services.recoveryNotice()) << "settled while a sale waited for upload";
    EXPECT_TRUE(recoveryPending(c()));

    // Empties the queue as an answered upload would. The next download then differs from the first
    // only in its time and in finding nothing queued, so the settlement can be put down to the
    // empty queue.
    c().execute(QStringLiteral("DELETE FROM sync_crud"));
    downloadLands();
    ASSERT_TRUE(services.recoveryNotice()) << "nothing queued, and still unsettled";
    EXPECT_TRUE(services.recoveryNotice()->text().contains(QStringLiteral("venda nº 9"))) << services.recoveryNotice()->text().toStdString();
    EXPECT_FALSE(recoveryPending(c()));
    test::runTask(services.disconnectPowerSync());
}

TEST_F(DbServicesFile, resetWipesTheFilesPreferencesAndSessionButKeepsTheMachineFallback) {
    test::runTask(services.initialize());
    // A row that comes in as a download is not queued for upload. A local INSERT would be, and the
    // reset below would then refuse to run.
    test::runTask(services.powerSyncDb()->applyDownload(
        {{DownloadedChange::Kind::Put, "terminal", "t1", {{"nome", "Caixa 1"}}}}));
    test::runTask(preferences->setString(QStringLiteral("terminal_id"), QStringLiteral("t1")));
    for (const char *key : {"ff_authToken", "ff_username", "ff_password", "physical_identifier_fallback"}) {
        test::runTask(secrets.write(QString::fromLatin1(key), QStringLiteral("valor")));
    }
    // Connected on purpose: the reset has to end the connection as well, and it does not connect
    // again after opening the new file.
    test::runTask(services.connectPowerSync());
    // A journal left by a crash must not outlive the database it belonged to.
    {
        QFile stale(path() + QStringLiteral("-journal"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    (void)drainedEvents();

    test::runTask(services.resetAppData());

    EXPECT_EQ(drainedEvents(), (QStringList{"closed", "ready"}));
    EXPECT_EQ(removed.first(), QStringLiteral("app.db-journal"));
    EXPECT_EQ(removed.last(), QStringLiteral("app.db"));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-journal")));
    // The file is there again because the reset ends by opening a new database under the same
    // path. The missing terminal row below tells it from the old one.
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_TRUE(services.isInitialized());
    EXPECT_FALSE(services.isConnected());
    EXPECT_FALSE(c().selectFirst(QStringLiteral("SELECT 1 FROM terminal")).has_value());
    EXPECT_TRUE(preferences->empty());
    for (const char *key : {"ff_authToken", "ff_username", "ff_password"}) {
        EXPECT_FALSE(test::runTask(secrets.read(QString::fromLatin1(key))).has_value()) << key;
    }
    EXPECT_EQ(test::runTask(secrets.read(QStringLiteral("physical_identifier_fallback"))), QStringLiteral("valor"));
}

TEST_F(DbServicesFile, deletingRemovesTheCompanionFilesBeforeTheDatabase) {
    // What a crash leaves behind, with the database closed.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile file(path() + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    test::runTask(services.deleteDatabaseFile());
    // SQLite finds a journal or WAL by the database's name, so one left behind could be taken for
    // part of a new app.db. With the database last, a deletion that stops midway leaves no
    // companion file without its database.
    EXPECT_EQ(removed, (QStringList{"app.db-journal", "app.db-wal", "app.db-shm", "app.db"}));
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(QFile::exists(path() + QLatin1String(suffix))) << suffix;
    }
    EXPECT_EQ(drainedEvents(), QStringList{"closed"});
}

TEST_F(DbServicesFile, resetRefusesWhileWorkWouldBeLost) {
    struct Case {
        const char *name;
        QString sql;
        bool refused;
        QString message;
    };
    const QString unsent = QStringLiteral("Existem vendas ou alterações que ainda não foram enviadas ao servidor. "
                                          "Conecte-se à internet e aguarde a sincronização antes de apagar os dados.");
    const QString jobs =
        QStringLiteral("Existem impressões ou notas fiscais pendentes. Aguarde a conclusão antes de apagar os dados.");
    // Builds the INSERT for one job. The fixed id 'j1' can't collide, because each case ends with
    // an empty jobs table, either cleared by hand or wiped by the reset.
    const auto job = [](const char *key, const char *status) {
        return QStringLiteral("INSERT INTO jobs (id, key, payload, scheduled_at, status, attempts, priority, created_at) "
                              "VALUES ('j1', '%1', '{}', 0, '%2', 0, 2, 0)")
            .arg(QLatin1String(key), QLatin1String(status));
    };
    // Key and status decide together. A print_order job blocks the reset while pending but not
    // once completed or failed, and a terminal_checkin job doesn't block it even when pending. A
    // local sale is refused with the message about unsent data, the jobs with the one about prints
    // and fiscal notes.
    const std::vector<Case> cases{
        {"unsent sale", QStringLiteral("INSERT INTO venda (id) VALUES ('v1')"), true, unsent},
        {"pending print", job("print_order", "pending"), true, jobs},
        {"fiscal waiting for network", job("emitir_nota_from_venda", "waiting_network"), true, jobs},
        {"checkout print running", job("print_checkout", "running"), true, jobs},
        {"fiscal waiting for its sale", job("solicita_emissao_fiscal_venda", "waiting_dependency"), true, jobs},
        {"print done", job("print_order", "completed"), false, {}},
        {"print given up", job("print_order", "failed"), false, {}},
        {"check-in pending", job("terminal_checkin", "pending"), false, {}},
    };
    for (const auto &test : cases) {
        // Opens the file for the first case only; after that the previous reset has left the
        // database open and the call does nothing.
        test::runTask(services.initialize());
        c().execute(test.sql);
        EXPECT_EQ(test::runTask(services.hasUnsyncedData()), test.refused) << test.name;
        (void)drainedEvents();
        removed.clear();
        // Stays empty unless the reset refuses, so the single comparison below covers both
        // outcomes: the exact text of a refusal, or no refusal at all.
        QString message;
        try {
            test::runTask(services.resetAppData());
        } catch (const PolicyError &e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(message, test.message) << test.name;
        if (test.refused) {
            // Nothing closed, nothing deleted: the work is still there to finish.
            EXPECT_TRUE(removed.isEmpty()) << test.name;
            EXPECT_TRUE(drainedEvents().isEmpty()) << test.name;
            EXPECT_TRUE(services.isInitialized()) << test.name;
            // Clear the way for the next case.
            c().execute(QStringLiteral("DELETE FROM jobs"));
            // Completes the queued transactions one by one, as finished uploads would, until none
            // is returned. With the queue and the jobs table empty, the reset below is allowed.
            while (auto tx = test::runTask(services.powerSyncDb()->nextCrudTransaction())) {
                test::runTask(tx->complete());
            }
            test::runTask(services.resetAppData());
        }
        EXPECT_FALSE(test::runTask(services.hasUnsyncedData())) << test.name;
    }
}

TEST_F(DbServicesFile, aFileThatCantBeDeletedLeavesTheDatabaseOpenAndReportsIt) {
    test::runTask(services.initialize());
    test::runTask(services.powerSyncDb()->applyDownload(
        {{DownloadedChange::Kind::Put, "terminal", "t1", {{"nome", "Caixa 1"}}}}));
    test::runTask(preferences->setString(QStringLiteral("terminal_id"), QStringLiteral("t1")));
    (void)drainedEvents();
    // Refuses only the database itself. It is the last file to be deleted, so the failure comes
    // when the service has already closed it and asked for its companions to be removed.
    refuseToRemove = path();

    QString message;
    try {
        test::runTask(services.resetAppData());
    } catch (const InternalError &e) {
        message = QString::fromUtf8(e.what());
    }

    EXPECT_EQ(message, QStringLiteral("Não foi possível apagar o arquivo do banco de dados ") + path());
    // Closed and then ready, in spite of the failure: the service opens the old file again before
    // the error reaches the caller, so the terminal can go on working.
    EXPECT_EQ(drainedEvents(), (QStringList{"closed", "ready"}));
    EXPECT_TRUE(services.isInitialized());
    // The reset stopped before the preferences; the file still holds its rows.
    EXPECT_EQ(preferences->getString(QStringLiteral("terminal_id")), QStringLiteral("t1"));
    EXPECT_TRUE(c().selectFirst(QStringLiteral("SELECT 1 FROM terminal")).has_value());
}

TEST_F(DbServicesFile, aCredentialStoreThatFailsStillLeavesAnOpenEmptyDatabase) {
    test::runTask(services.initialize());
    secrets.failing = true;
    // The error is passed on to the caller, but only with the database open again at the current
    // schema version. A caller that catches it can keep using the service.
    EXPECT_THROW(test::runTask(services.resetAppData()), InternalError);
    EXPECT_TRUE(services.isInitialized());
    EXPECT_EQ(c().userVersion(), AppDatabase::schemaVersion);
}

// A data folder that can't be written (here, a file stands where the folder should be) is named with what
// to do, before SQLite fails at its first statement with a code the manager can't act on.
// A start that finds no database where the preferences kept a terminal in service tells the manager, once a
// download has filled the new file, what may be missing and since when; a terminal never in service, or a
// database that is there, tells nothing.
TEST_F(DbServicesFile, aDatabaseLostWhereThePreferencesKeptATerminalInServiceIsToldOnceADownloadFillsTheNewOne) {
    const QString semHora = QStringLiteral("A última sincronização deste terminal não é conhecida: as vendas feitas nele "
                                           "podem não ter chegado ao servidor. Confira-as no servidor e lance de novo as que "
                                           "faltarem.");
    // The stored 2026-03-10T12:15:30.000Z appears here as 10/03/2026 09:15: local time three hours
    // behind UTC, day first and without the seconds.
    const QString comHora = QStringLiteral("As vendas feitas neste terminal depois da última sincronização, em 10/03/2026 "
                                           "às 09:15, podem não ter chegado ao servidor. Confira-as no servidor e lance de "
                                           "novo as que faltarem.");
    struct Case {
        const char *nome;
        std::vector<std::pair<const char *, const char *>> preferencias;
        bool bancoPresente;
        std::optional<QString> aviso;
    };
    // A terminal id alone does not count as in service; it takes a recorded login or a recorded
    // sync beside it. The sync time selects the text: with it the notice names the moment, and
    // with only a login it says that the last sync is unknown.
    const std::vector<Case> cases{
        {"em uso, com a última sincronização",
         {{"terminal_id", "t1"}, {"ff_lastLogin", "1773130000000"}, {"ultima_sincronizacao", "2026-03-10T12:15:30.000Z"}}, false,
         comHora},
        {"em uso, sincronização desconhecida", {{"terminal_id", "t1"}, {"ff_lastLogin", "1773130000000"}}, false, semHora},
        {"só a sincronização registrada", {{"terminal_id", "t1"}, {"ultima_sincronizacao", "2026-03-10T12:15:30.000Z"}}, false,
         comHora},
        {"o id sem login nem sincronização", {{"terminal_id", "t1"}}, false, std::nullopt},
        {"máquina nova", {}, false, std::nullopt},
        {"o banco está lá", {{"terminal_id", "t1"}, {"ff_lastLogin", "1773130000000"}}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        test::runTask(services.dispose());
        // Removes the files directly and not through the service, because a deletion the service
        // makes itself is not counted as a loss. The folder and the preferences are shared by the
        // cases, so both are emptied each time.
        for (const QString &file : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(file));
        test::runTask(preferences->clear());
        if (c.bancoPresente) {
            // Creates the file while the preferences are still empty, so this preparation can't be
            // taken for a loss. The start under test then finds the database in its place.
            test::runTask(services.initialize());
            test::runTask(services.dispose());
        }
        for (const auto &[key, value] : c.preferencias) {
            test::runTask(preferences->setString(QString::fromLatin1(key), QString::fromUtf8(value)));
        }
        int avisos = 0;
        services.setRecoveryNoticeListener([&avisos] { ++avisos; });
        test::runTask(services.initialize());
        EXPECT_FALSE(services.lostDatabaseNotice()) << "dito antes de a sincronização encher o banco novo";
        // Marks a download as applied without any server; the notice is held back until this
        // happens.
        services.powerSyncDb()->markDownloadApplied();
        test::drainEvents();
        const std::optional<RecoveryNotice> aviso = services.lostDatabaseNotice();
        ASSERT_EQ(aviso.has_value(), c.aviso.has_value());
        // The listener is called once when a notice appears and not at all when there is nothing
        // to tell.
        EXPECT_EQ(avisos, c.aviso ? 1 : 0);
        if (!aviso) continue;
        ASSERT_EQ(aviso->summary.size(), 2);
        EXPECT_TRUE(aviso->summary.at(0).startsWith(QStringLiteral("O banco de dados deste PDV não foi encontrado")));
        EXPECT_EQ(aviso->summary.at(1), *c.aviso);
        EXPECT_TRUE(aviso->toCheck.isEmpty());
    }
}

// Unconfirmed, the notice comes back at the next start, with the time of the loss and not of the syncs since;
// confirmed, it never does. A file deleted on purpose (a logout) is no loss.
TEST_F(DbServicesFile, theLostDatabasesNoticeStaysUntilConfirmedAndAFileDeletedOnPurposeIsNoLoss) {
    test::runTask(preferences->setString(QStringLiteral("terminal_id"), QStringLiteral("t1")));
    test::runTask(preferences->setString(QStringLiteral("ultima_sincronizacao"), QStringLiteral("2026-03-10T12:15:30.000Z")));
    test::runTask(services.initialize());
    // Moves the clock well past the stored sync of 12:15:30Z. The download then records 14:00, a
    // time that can't be confused with the one the notice has to keep.
    clock.setNow(QDateTime::fromString(QStringLiteral("2026-03-10T14:00:00.000Z"), Qt::ISODateWithMs));
    services.powerSyncDb()->markDownloadApplied();
    test::drainEvents();
    ASSERT_TRUE(services.lostDatabaseNotice());
    // Each download applied is kept where a lost database can't take it.
    EXPECT_EQ(preferences->getString(QStringLiteral("ultima_sincronizacao")), QStringLiteral("2026-03-10T14:00:00.000Z"));

    test::runTask(services.dispose());
    // Plays the next start of the program. The file exists this time, so the notice can only come
    // from what was kept about the earlier loss.
    test::runTask(services.initialize());
    EXPECT_FALSE(services.lostDatabaseNotice());
    services.powerSyncDb()->markDownloadApplied();
    test::drainEvents();
    ASSERT_TRUE(services.lostDatabaseNotice()) << "não confirmado, o aviso volta";
    // Still 09:15, although the preference has held 14:00Z since the first download: the notice
    // keeps the time that was valid when the loss was found.
    EXPECT_TRUE(services.lostDatabaseNotice()->summary.at(1).contains(QStringLiteral("10/03/2026 às 09:15")));
    services.confirmLostDatabaseNotice();
    test::drainEvents();
    EXPECT_FALSE(services.lostDatabaseNotice());

    // The preferences still describe a terminal in service with a known sync, the very state that
    // raised the notice at the start of this test. Only the deletion through the service makes the
    // difference.
    test::runTask(services.deleteDatabaseFile());
    test::runTask(services.initialize());
    services.powerSyncDb()->markDownloadApplied();
    test::drainEvents();
    EXPECT_FALSE(services.lostDatabaseNotice()) << "o arquivo apagado aqui foi tomado por perdido";
}

TEST(DbServicesFolder, aDataFolderThatCantBeWrittenIsNamedWithWhatToDo) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dados"));
    // A plain file takes the folder's name, so neither the folder nor app.db inside it can be
    // created. Unlike removed write permission, this also fails for a user with full rights.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VirtualTime clock;
    test::FakeSecureStorage secrets;
    DbServices services{clock, std::make_shared<test::FakeKeyValueStore>(), secrets,
                        [folder] { return givenPath(folder + QStringLiteral("/app.db")); }};
    try {
        test::runTask(services.initialize());
        ADD_FAILURE() << "opened a database in a folder that can't be written";
    } catch (const DataFolderError &e) {
        const QString text = QString::fromUtf8(e.what());
        // The message names the folder and not the database file, since the folder is what the
        // reader has to put right; the full stop right after the path checks that.
        EXPECT_TRUE(text.startsWith(QStringLiteral("A pasta de dados do PDV não permite gravação: ") + folder + u'.'))
            << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("permissão de gravação"))) << e.what();
    }
    EXPECT_FALSE(services.isInitialized());
}

} // namespace
} // namespace pdv
