// The sync connection that session validation and first access wait on: a real local database, a sync
// client that never reaches a service, and the terminal's row written as a download at a chosen moment of
// virtual time.
#include "app_kit/actions/connect_powersync.h"

#include "database/powersync/backend_connector.h"
#include "database/powersync/sync_database.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;
using test::runTask;

QCoro::Task<QString> connectPowersyncPath(QString path) { co_return path; }

class ConnectPowersync : public ::testing::Test {
protected:
    void SetUp() override { runTask(services.initialize()); }

    /// A whole row, as the back office sends it: the wait reads it typed, and a partial row would fail there.
    static DownloadedChange terminalRow(const char *id) {
        return {DownloadedChange::Kind::Put,
                "terminal",
                QString::fromLatin1(id),
                {{"nome", "Caixa"},
                 {"codigo_interno", QStringLiteral("TERM-") + QString::fromLatin1(id)},
                 {"bloqueado", false},
                 {"modelo_dispositivo", "pc"},
                 {"versao_apk", "1"},
                 {"empresa_id", "e1"},
                 {"data_criacao", "2026-01-01T00:00:00.000Z"}}};
    }
    /// The row in a download applied whole.
    void putTerminal(const char *id) { runTask(services.powerSyncDb()->applyDownload({terminalRow(id)})); }
    /// What the sync client reports while a download streams in.
    void receive(qint64 rows) {
        services.powerSyncDb()->updateStatus([rows](SyncStatus &s) {
            s.downloading = true;
            s.announcedRows = 215'116;
            s.downloadedRows = rows;
        });
    }
    /// Moves virtual time in steps of 250 ms, letting queued work run, until `at` from the start.
    void advanceTo(std::chrono::milliseconds at) {
        while (m_elapsed < at) {
            time.advance(250ms);
            m_elapsed += 250ms;
            test::drainEvents();
        }
    }

    QTemporaryDir dir;
    VirtualTime time;
    std::shared_ptr<test::FakeKeyValueStore> preferences = std::make_shared<test::FakeKeyValueStore>();
    test::FakeSecureStorage secrets;
    DbServices services{time, preferences, secrets,
                        [this] { return connectPowersyncPath(dir.filePath(QStringLiteral("app.db"))); }, {},
                        offlineSync()};

private:
    class NoServiceConnector final : public PowerSyncBackendConnector {
    public:
        QCoro::Task<PowerSyncCredentials> fetchCredentials() override {
            throw SocketError(QStringLiteral("sem rede"));
            co_return PowerSyncCredentials{};
        }
        QCoro::Task<> uploadData(SyncDatabase &) override { co_return; }
    };
    SyncConnectionSetup offlineSync() {
        SyncConnectionSetup setup;
        setup.makeConnector = [] { return std::make_shared<NoServiceConnector>(); };
        // The client's retries run on the same virtual time; they never find a service.
        setup.scheduler = std::shared_ptr<Scheduler>(&time, [](Scheduler *) {});
        return setup;
    }
    std::chrono::milliseconds m_elapsed{0};
};

// Connected by an earlier validation whose wait ran out: the next one waits for the terminal again instead
// of going on without it, and goes on at once once it is there.
TEST_F(ConnectPowersync, alreadyConnectedWaitsOnlyWhileTheTerminalIsMissing) {
    runTask(services.connectPowerSync());
    QCoro::Task<> connecting = connectPowersync(services, time);
    EXPECT_FALSE(connecting.isReady());
    putTerminal("t1");
    advanceTo(1000ms);
    ASSERT_TRUE(connecting.isReady());
    runTask(std::move(connecting));
    QCoro::Task<> again = connectPowersync(services, time);
    EXPECT_TRUE(again.isReady());
    runTask(std::move(again));
}

// Reads at 0 s, 1 s, 2 s…: a row that lands at 1.5 s is found by the third read, at 2 s and not before.
TEST_F(ConnectPowersync, theWaitEndsAtTheReadThatFindsTheTerminal) {
    QCoro::Task<> connecting = connectPowersync(services, time);
    EXPECT_TRUE(services.isConnected());
    advanceTo(1500ms);
    putTerminal("t1");
    advanceTo(1750ms);
    EXPECT_FALSE(connecting.isReady());
    advanceTo(2000ms);
    EXPECT_TRUE(connecting.isReady());
    runTask(std::move(connecting));
}

void expectTimeout(QCoro::Task<> connecting) {
    try {
        runTask(std::move(connecting));
        ADD_FAILURE() << "no failure";
    } catch (const PdvError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua "
                                              "conexão com a internet."));
    }
}

TEST_F(ConnectPowersync, withNoRowArrivingItFailsSixtySecondsOn) {
    QCoro::Task<> connecting = connectPowersync(services, time);
    advanceTo(59'750ms);
    EXPECT_FALSE(connecting.isReady());
    advanceTo(60'000ms);
    ASSERT_TRUE(connecting.isReady());
    expectTimeout(std::move(connecting));
}

// A big first sync: rows keep arriving for minutes, the terminal's among the first, and the wait ends only
// once the download is applied.
TEST_F(ConnectPowersync, aLongDownloadThatKeepsReceivingRowsIsWaitedForToItsEnd) {
    QCoro::Task<> connecting = connectPowersync(services, time);
    receive(200);
    // In the tables with its batch, the download still running.
    services.powerSyncDb()->writeDownload({terminalRow("t1")});
    receive(400);
    for (int step = 1; step <= 8; ++step) {
        advanceTo(std::chrono::milliseconds(step * 50'000));
        receive(400 + step * 1000);
    }
    EXPECT_FALSE(connecting.isReady()) << "the terminal row alone, mid-download, does not end the wait";
    services.powerSyncDb()->updateStatus([](SyncStatus &s) { s.downloading = false; });
    services.powerSyncDb()->markDownloadApplied();
    advanceTo(401'000ms);
    ASSERT_TRUE(connecting.isReady());
    runTask(std::move(connecting));
}

TEST_F(ConnectPowersync, aStalledDownloadTimesOutAMinuteAfterItsLastRowNotAfterTheStart) {
    QCoro::Task<> connecting = connectPowersync(services, time);
    advanceTo(30'000ms);
    receive(9000);
    advanceTo(89'750ms);
    EXPECT_FALSE(connecting.isReady());
    advanceTo(91'000ms);
    ASSERT_TRUE(connecting.isReady());
    expectTimeout(std::move(connecting));
}

// A restart over a filled local copy goes on at once, with no service to sync with.
TEST_F(ConnectPowersync, aLocalCopyThatHasItsTerminalGoesOnRightAfterTheConnect) {
    putTerminal("t1");
    QCoro::Task<> connecting = connectPowersync(services, time);
    ASSERT_TRUE(connecting.isReady());
    runTask(std::move(connecting));
}

// Two terminals in the local copy is a broken download, not a terminal to check in as.
TEST_F(ConnectPowersync, twoTerminalRowsFailAtTheFirstRead) {
    putTerminal("t1");
    putTerminal("t2");
    QCoro::Task<> connecting = connectPowersync(services, time);
    ASSERT_TRUE(connecting.isReady());
    EXPECT_THROW(runTask(std::move(connecting)), StateError);
}

} // namespace
} // namespace pdv
