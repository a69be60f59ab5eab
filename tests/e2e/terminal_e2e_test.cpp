// The built terminal, offscreen, against the loopback back office: its configuration is the one the back
// office prints, and the back office sees the terminal's table-sharing socket.
#include "infrastructure/platform/secure_storage.h"
#include "infrastructure/services/reachability_checker.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"
#include "support/terminal_process.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::TerminalFolders;
using test::TerminalProcess;

/// Stores a session in the terminal's credential store as its login would.
void seedSessionCredentials(SecureStorage &store, const test::BackOfficeSession &session) {
    test::runTask(store.write(QStringLiteral("ff_authToken"), session.token));
    test::runTask(store.write(QStringLiteral("ff_username"), test::demoUser));
    test::runTask(store.write(QStringLiteral("ff_password"), test::demoPassword));
}

void forgetSessionCredentials(SecureStorage &store) {
    for (const QString &key : {QStringLiteral("ff_authToken"), QStringLiteral("ff_username"), QStringLiteral("ff_password")}) {
        test::runTask(store.remove(key));
    }
}

class TerminalEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        folders = std::make_unique<TerminalFolders>(backOffice.environment());
    }

    // Until the terminal's recurring session jobs have run online and wait for their next time.
    void waitForTheSessionJobs(TerminalProcess &terminal) {
        const bool settled = test::waitUntil(
            [&] {
                return !terminal.running() || (test::waitsForItsInterval(*folders, QStringLiteral("terminal_checkin")) &&
                                               test::waitsForItsInterval(*folders, QStringLiteral("terminal_login")));
            },
            test::terminalBootLimitMs);
        ASSERT_TRUE(terminal.running()) << "the terminal stopped during start-up:\n" << terminal.errors().toStdString();
        ASSERT_TRUE(settled) << "the session jobs did not run online:\n" << terminal.errors().toStdString();
    }

    // Until the back office has seen the terminal's socket handshake and the session jobs have run online.
    QJsonObject bootAndWaitForTheSocket(TerminalProcess &terminal) {
        QList<QJsonObject> sockets;
        const bool up = test::waitUntil(
            [&] {
                sockets = backOffice.logOf(QStringLiteral("SOCKET /ws"));
                return !terminal.running() ||
                       (!sockets.isEmpty() && test::waitsForItsInterval(*folders, QStringLiteral("terminal_checkin")) &&
                        test::waitsForItsInterval(*folders, QStringLiteral("terminal_login")));
            },
            test::terminalBootLimitMs);
        EXPECT_TRUE(terminal.running()) << "the terminal stopped during start-up:\n" << terminal.errors().toStdString();
        EXPECT_TRUE(up) << "the terminal did not reach the back office:\n" << terminal.errors().toStdString();
        return sockets.isEmpty() ? QJsonObject() : sockets.first();
    }

    BackOfficePeer backOffice;
    test::ClosedInternetProxy internet;
    std::unique_ptr<TerminalFolders> folders;
};

// A fresh terminal finds its back office online through its origin, whose root answers 404 as an API
// server's does (the configuration names no address of its own to ask), runs its
// recurring session jobs, and sends nothing that needs a session before there is one: no check-in, no
// table-sharing handshake, no request with an empty or absent token.
TEST_F(TerminalEndToEnd, aFreshTerminalFindsItsBackOfficeOnlineAndSendsNothingThatNeedsASession) {
    TerminalProcess terminal(*folders, internet.url(), false);
    ASSERT_NO_FATAL_FAILURE(waitForTheSessionJobs(terminal));

    const QList<QJsonObject> probes = backOffice.logOf(QStringLiteral("HEAD /"));
    ASSERT_FALSE(probes.isEmpty());
    EXPECT_EQ(probes.first().value(QStringLiteral("status")).toInt(), 404);
    EXPECT_TRUE(backOffice.logOf(QStringLiteral("POST /api/v1/operacao-pdv/terminais/checkin")).isEmpty());
    EXPECT_TRUE(backOffice.logOf(QStringLiteral("SOCKET /ws")).isEmpty());
    for (const QJsonValue &value : backOffice.log()) {
        const QJsonObject entry = value.toObject();
        const QJsonObject headers = entry.value(QStringLiteral("headers")).toObject();
        if (!headers.contains(QStringLiteral("authorization"))) continue;
        EXPECT_NE(headers.value(QStringLiteral("authorization")).toString().trimmed(), QStringLiteral("Bearer"))
            << entry.value(QStringLiteral("method")).toString().toStdString() << ' '
            << entry.value(QStringLiteral("path")).toString().toStdString();
    }
    EXPECT_FALSE(terminal.errors().contains(QStringLiteral("[F]"))) << terminal.errors().toStdString();
    terminal.terminate();
    EXPECT_TRUE(terminal.endsCleanlyWithin(5000)) << terminal.errors().toStdString();
}

// A terminal that never signed in, at rest on its login page once its boot has run online, has not opened the
// credential store (the keyring's client loads its library only when asked), loaded a network information
// plugin where nothing on the system bus could report a change, nor the media module with Qt Multimedia, the
// sound server's client and the barcode decoder (read at a first sound or camera), nor an image format plugin
// (its pictures are PNG, which the program reads itself): all only weighed on its memory.
TEST_F(TerminalEndToEnd, aTerminalThatNeverSignedInLoadsNeitherTheKeyringNorTheNetworkPluginsNorTheMediaModule) {
    TerminalProcess terminal(*folders, internet.url(), false);
    ASSERT_NO_FATAL_FAILURE(waitForTheSessionJobs(terminal));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(terminal.pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    EXPECT_FALSE(loaded.contains("libsecret"));
    for (const char *library : {"pdv_media", "libQt6Multimedia", "libpulse", "libZXing", "/imageformats/"}) {
        EXPECT_FALSE(loaded.contains(library)) << library;
    }
    if (!platformReportsNetworkChanges()) {
        EXPECT_FALSE(loaded.contains("/networkinformation/"));
    }
    terminal.terminate();
    EXPECT_TRUE(terminal.endsCleanlyWithin(5000)) << terminal.errors().toStdString();
}

// Runs only in the private keyring session that its CTest entry starts: elsewhere the terminal keeps
// secrets in memory and a seeded session can't reach it.
TEST_F(TerminalEndToEnd, aSeededSessionOpensTheTableSharingSocket) {
    if (!test::insidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";
    KeychainSecureStorage store;
    seedSessionCredentials(store, backOffice.login());
    ASSERT_FALSE(store.memoryOnly()) << "o cofre de credenciais da sessão não respondeu";
    // Long enough ago that the start signs in again with the stored credentials.
    folders->recordSignIn(QDateTime::currentDateTimeUtc().addDays(-30));

    TerminalProcess terminal(*folders, internet.url(), true);
    const QJsonObject socket = bootAndWaitForTheSocket(terminal);
    EXPECT_EQ(socket.value(QStringLiteral("status")).toInt(), 101) << socket.value(QStringLiteral("reason")).toString().toStdString();
    EXPECT_EQ(socket.value(QStringLiteral("body")).toObject().value(QStringLiteral("token")).toString(), QStringLiteral("Bearer ***"));
    EXPECT_TRUE(terminal.stop());
    forgetSessionCredentials(store);
}

} // namespace
} // namespace pdv
