// Starts the built terminal offscreen with a complete configuration whose every address is a loopback peer,
// and checks that its database, its job engine and its table-sharing socket come up.
#include "fakes/fake_sync_service.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"
#include "support/small_disk.h"
#include "support/socket_io_peer.h"
#include "support/terminal_process.h"
#include "support/wait_until.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::ClosedInternetProxy;
using test::JobRow;
using test::TerminalFolders;
using BootedTerminal = test::TerminalProcess;

// The auth payload of the first connection that the socket.io server accepted, as compact JSON.
QString firstHandshakeAuth(const test::SocketIoPeer &server) {
    const QList<QJsonValue> connections = server.reported(QStringLiteral("connection"));
    if (connections.isEmpty()) return {};
    return QString::fromUtf8(QJsonDocument(connections.first().toObject()).toJson(QJsonDocument::Compact));
}

// The loopback peers of one boot: the table-sharing server's socket.io side, the back office and sync
// service, and the closed internet.
class FullBoot : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = test::SocketIoPeer::unavailableReason(); !reason.isEmpty()) {
            GTEST_SKIP() << reason.toStdString();
        }
        ASSERT_NE(socketServer.port(), 0) << "the socket.io server did not start";
    }

    // Until the socket server has seen handshakes connections in all, and the job engine has ensured its
    // recurring jobs and run them once: offline, the two that need the internet are parked.
    void bootAndWait(BootedTerminal &terminal, int handshakes = 0) {
        const bool up = test::waitUntil(
            [&] {
                return !terminal.running() ||
                       (socketServer.reported(QStringLiteral("connection")).size() >= handshakes &&
                        test::jobEngineSettled(folders));
            },
            test::terminalBootLimitMs);
        ASSERT_TRUE(terminal.running()) << "the terminal stopped during start-up:\n" << terminal.errors().toStdString();
        ASSERT_TRUE(up) << "the boot did not reach the socket and the job engine:\n" << terminal.errors().toStdString();
    }

    test::SocketIoPeer socketServer;
    test::FakeSyncService backOffice;
    ClosedInternetProxy internet;
    // The connectivity check asks the closed internet, so the terminal starts offline: the fake back office
    // answers its root, and without an address of its own to ask that alone would count as online.
    TerminalFolders folders{TerminalFolders::environmentFor(socketServer.url(), backOffice.url()) +
                            QStringLiteral("CONNECTIVITY_CHECK_URLS=%1/\n").arg(internet.url())};
};

QStringList idsOf(const std::vector<JobRow> &rows) {
    QStringList ids;
    for (const JobRow &row : rows) ids.push_back(row.id);
    return ids;
}

TEST_F(FullBoot, bringsUpTheDatabaseTheJobEngineAndTheTableSharingSocket) {
    BootedTerminal terminal(folders, internet.url(), false);
    ASSERT_NO_FATAL_FAILURE(bootAndWait(terminal));

    EXPECT_TRUE(idsOf(folders.jobs()).contains(QStringLiteral("clean_up_jobs")));
    // No token is stored on a fresh terminal: the socket waits for a login instead of knocking without one.
    EXPECT_FALSE(socketServer.waitForReports(QStringLiteral("connection"), 1, 1000));
    EXPECT_TRUE(socketServer.reported(QStringLiteral("refused")).isEmpty());
    EXPECT_FALSE(terminal.errors().contains(QStringLiteral("[F]"))) << terminal.errors().toStdString();

    // SIGTERM ends it as the operator's leaving does: promptly, with status 0 and its database closed (a
    // database left open keeps its write-ahead log beside it).
    terminal.terminate();
    ASSERT_TRUE(terminal.endsCleanlyWithin(5000)) << "the terminal did not end cleanly on SIGTERM:\n"
                                                  << terminal.errors().toStdString();
    EXPECT_FALSE(QFile::exists(folders.databasePath() + QStringLiteral("-wal")));
    const auto db = sql::Connection::open(folders.databasePath());
    EXPECT_EQ(db->userVersion(), 10);
    EXPECT_EQ(db->selectFirst(QStringLiteral("PRAGMA integrity_check"))->at(0).toText(), QStringLiteral("ok"));
    for (const QString &table : {QStringLiteral("venda"), QStringLiteral("jobs"), QStringLiteral("cache_entries"),
                                 QStringLiteral("request_attempts")}) {
        EXPECT_TRUE(db->selectFirst(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                    {table}))
            << table.toStdString();
    }
}

// A data folder with no room left: start-up says so in Portuguese and ends; it never hangs.
TEST_F(FullBoot, aFullDiskAtStartUpIsSaidInPortugueseAndNeverHangs) {
    test::SmallDisk disk(folders.home() + QStringLiteral("/data"), QStringLiteral("2m"));
    if (!disk.mounted()) GTEST_SKIP() << disk.unavailableReason().toStdString();
    disk.fill();

    BootedTerminal terminal(folders, internet.url(), false);
    ASSERT_TRUE(test::waitUntil([&] { return !terminal.running(); }, test::terminalBootLimitMs))
        << "the terminal hung on a full disk:\n" << terminal.errors().toStdString();
    const QString errors = terminal.errors();
    const qsizetype at = errors.indexOf(QStringLiteral("Não foi possível iniciar o PDV: "));
    ASSERT_GE(at, 0) << errors.toStdString();
    const QString said = errors.mid(at).section(u'\n', 0, 0);
    EXPECT_TRUE(said.contains(QStringLiteral("Sem espaço em disco: o PDV não pôde abrir os seus dados."))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("disk is full"))) << said.toStdString();
}

// The next start opens the database that the last one left, and its job engine puts back a recurring job
// that has gone missing without doubling the others.
TEST_F(FullBoot, aRestartReopensTheDatabaseOfTheLastRun) {
    QStringList firstRun;
    {
        BootedTerminal first(folders, internet.url(), false);
        ASSERT_NO_FATAL_FAILURE(bootAndWait(first));
        firstRun = idsOf(folders.jobs());
        ASSERT_TRUE(first.stop());
    }
    sql::Connection::open(folders.databasePath())
        ->execute(QStringLiteral("DELETE FROM jobs WHERE id = ?"), {QStringLiteral("terminal_login")});

    BootedTerminal second(folders, internet.url(), false);
    ASSERT_NO_FATAL_FAILURE(bootAndWait(second));
    EXPECT_EQ(idsOf(folders.jobs()), firstRun);
    EXPECT_FALSE(second.errors().contains(QStringLiteral("[F]"))) << second.errors().toStdString();
}

// The token stored by an earlier login is restored from the credential store at start-up and sent in the
// socket's handshake. Runs only in the private keyring session that its CTest entry starts.
TEST_F(FullBoot, sendsTheStoredSessionTokenInTheSocketHandshake) {
    if (!test::insidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";
    const QString token = QStringLiteral("tok-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainSecureStorage store; // the terminal's own service name
    test::runTask(store.write(QStringLiteral("ff_authToken"), token));
    ASSERT_FALSE(store.memoryOnly()) << "o cofre de credenciais da sessão não respondeu";
    folders.recordSignIn(QDateTime::currentDateTimeUtc().addDays(-30));

    BootedTerminal terminal(folders, internet.url(), true);
    ASSERT_NO_FATAL_FAILURE(bootAndWait(terminal, 1));

    EXPECT_EQ(firstHandshakeAuth(socketServer), QStringLiteral(R"({"token":"Bearer %1"})").arg(token));
    ASSERT_TRUE(terminal.stop());
    test::runTask(store.remove(QStringLiteral("ff_authToken")));
}

} // namespace
} // namespace pdv
