// The built terminal on a private X display with a stored session, against the loopback back office: it
// ends within 5 s however it is asked to (by the system, by the window's close button, from inside), with
// the back office up or gone, and closes its database cleanly on the way out.
#include "app_kit/app_state.h"
#include "e2e/seed_session.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"
#include "support/terminal_process.h"
#include "support/x_display.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::TerminalFolders;
using test::TerminalProcess;

enum class Leave { sigterm, closeButton, backPresses };
enum class Network { online, offline };

struct Case {
    Leave leave;
    Network network;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info) {
    const char *how = info.param.leave == Leave::sigterm       ? "Sigterm"
                      : info.param.leave == Leave::closeButton ? "CloseButton"
                                                               : "BackPresses";
    return std::string(how) + (info.param.network == Network::online ? "Online" : "Offline");
}

// The shutdown waits no longer than this; the boot before it may take its time.
constexpr int kEndLimitMs = 5000;
// The escape key on the X server's default map.
constexpr xcb_keycode_t kEscape = 9;

class TerminalShutdown : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!test::insidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        if (const QString reason = test::XDisplay::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_TRUE(display.started()) << "o Xvfb não iniciou";
        folders = std::make_unique<TerminalFolders>(backOffice.environment());
        {
            // What a terminal that logged in before keeps in its preferences: its company, and a login and a
            // check-in recent enough that a start with the stored session doesn't repeat them.
            InMemorySecureStorage noSecrets;
            FFAppState state(noSecrets);
            test::runTask(state.initializePersistedState(std::make_unique<SettingsKeyValueStore>(folders->settingsPath())));
            state.setEmpresaId(test::kSeedEmpresa);
            state.setLastLogin(QDateTime::currentDateTimeUtc());
            state.setLastCheckin(QDateTime::currentDateTimeUtc());
            test::drainEvents();
        }
        const test::BackOfficeSession session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        test::runTask(store.write(QStringLiteral("ff_authToken"), session.token));
        test::runTask(store.write(QStringLiteral("ff_username"), test::demoUser));
        test::runTask(store.write(QStringLiteral("ff_password"), test::demoPassword));
        ASSERT_FALSE(store.memoryOnly()) << "o cofre de credenciais da sessão não respondeu";
    }
    void TearDown() override {
        for (const QString &key : {QStringLiteral("ff_authToken"), QStringLiteral("ff_username"), QStringLiteral("ff_password")}) {
            test::runTask(store.remove(key));
        }
    }

    [[nodiscard]] bool hasSyncedTheTerminal() const {
        if (!QFile::exists(folders->databasePath())) return false;
        try {
            const auto db = test::openBeside(folders->databasePath());
            const auto row = db->selectFirst(QStringLiteral("SELECT count(*) FROM terminal"));
            return row && row->at(0).toInt() > 0;
        } catch (const std::exception &) {
            return false;
        }
    }

    BackOfficePeer backOffice;
    test::XDisplay display;
    test::ClosedInternetProxy internet;
    KeychainSecureStorage store;
    std::unique_ptr<TerminalFolders> folders;
};

TEST_P(TerminalShutdown, endsWithinFiveSecondsAndClosesItsDatabase) {
    const Case c = GetParam();
    TerminalProcess terminal(*folders, internet.url(), true, display.name());
    // Up: its window shows and its session holds the table-sharing socket open.
    const std::optional<xcb_window_t> window = display.windowOf(terminal.pid(), test::terminalBootLimitMs);
    ASSERT_TRUE(window) << "a janela do terminal não apareceu:\n" << terminal.errors().toStdString();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const QJsonObject &socket : backOffice.logOf(QStringLiteral("SOCKET /ws"))) {
                if (socket.value(QStringLiteral("status")).toInt() == 101) return true;
            }
            return !terminal.running();
        },
        test::terminalBootLimitMs));
    ASSERT_TRUE(terminal.running()) << terminal.errors().toStdString();

    if (c.leave == Leave::backPresses) {
        // The presses count on the home page once its session is ready: until the first sync brings the
        // terminal's rows the page waits for it.
        ASSERT_TRUE(test::waitUntil([&] { return hasSyncedTheTerminal(); }, test::terminalBootLimitMs))
            << terminal.errors().toStdString();
        test::waitUntil([] { return false; }, 1500);
    }
    if (c.network == Network::offline) {
        ASSERT_TRUE(backOffice.goAway());
        // Long enough for the sync stream and the socket to notice and start their retries.
        test::waitUntil([] { return false; }, 2000);
    }

    switch (c.leave) {
    case Leave::sigterm:
        terminal.terminate();
        break;
    case Leave::closeButton:
        display.requestClose(*window);
        break;
    case Leave::backPresses:
        display.focus(*window);
        // Five in a row leave; a notice or dialog open on the page takes a press of its own first.
        for (int i = 0; i < 15 && terminal.running(); ++i) {
            display.pressKey(*window, kEscape);
            test::waitUntil([] { return false; }, 100);
        }
        break;
    }
    EXPECT_TRUE(terminal.endsCleanlyWithin(kEndLimitMs)) << terminal.errors().toStdString();
    // A database left open at the end keeps its write-ahead log beside it.
    EXPECT_FALSE(QFile::exists(folders->databasePath() + QStringLiteral("-wal")));
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, TerminalShutdown,
                         ::testing::Values(Case{Leave::sigterm, Network::online}, Case{Leave::sigterm, Network::offline},
                                           Case{Leave::closeButton, Network::online},
                                           Case{Leave::closeButton, Network::offline},
                                           Case{Leave::backPresses, Network::online},
                                           Case{Leave::backPresses, Network::offline}),
                         caseName);

} // namespace
} // namespace pdv
