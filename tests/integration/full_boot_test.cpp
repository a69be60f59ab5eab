// Starts the built terminal offscreen with a complete configuration whose every address is a loopback peer,
// and checks that its database, its job engine and its table-sharing socket come up.
#include "fakes/fake_sync_service.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"
#include "support/socket_io_peer.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Generous: the terminal and the test both run under the sanitizers, often beside other builds.
constexpr int bootLimitMs = 120'000;

// Stands in for the internet: the terminal's proxy, refusing every tunnel. The connectivity probes of the
// boot go to public addresses; through this proxy they stay on loopback and find the terminal offline.
class ClosedInternetProxy {
public:
    ClosedInternetProxy() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->close();
                socket->deleteLater();
            }
        });
    }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// Whether the test runs inside tests/integration/keyring/with_keyring.sh: a private D-Bus session with a
// keyring of its own. Elsewhere a stored token would land in the developer's own keyring.
bool bootInsidePrivateKeyringSession() { return qEnvironmentVariable("PDV_KEYRING_SESSION") == QLatin1String("1"); }

struct JobRow {
    QString id;
    QString status;
};

// The terminal's throw-away folders: its configuration, pointing every address at a loopback peer, and
// its home with the private data (app.db), settings and runtime folders. They outlive one process, so a
// second start finds what the first left.
class TerminalFolders {
public:
    TerminalFolders(const QString &socketUrl, const QString &backOfficeUrl) {
        writeAsset(QStringLiteral(".env"), QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL=%1\n"
                                                          "LOCALIDADES_BASE_URL=%2/localidades\n")
                                               .arg(socketUrl, backOfficeUrl));
        writeAsset(QStringLiteral(".env.prod"), QStringLiteral("POWERSYNC_SERVICE=%1\n"
                                                               "POWERSYNC_AUTH_URL=%1/auth\n"
                                                               "BACKEND_BASE_URL=%1/api/v1\n"
                                                               "COMPARTILHADOR_BASE_URL=%1/compartilhador/api/v1\n"
                                                               "GESTOR_BASE_URL=%1/gestor\n")
                                                    .arg(backOfficeUrl));
        QDir(assets()).mkpath(QStringLiteral("environment_values"));
        writeAsset(QStringLiteral("environment_values/environment.json"),
                   QStringLiteral("{\"baseUrl\": \"%1\"}\n").arg(backOfficeUrl));
        QDir(home()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    [[nodiscard]] QString assets() const { return m_assets.path(); }
    [[nodiscard]] QString home() const { return m_home.path(); }
    [[nodiscard]] QString databasePath() const { return home() + QStringLiteral("/data/Tovra/PDV/app.db"); }

    /// The job rows, read through a connection of the test's own; nothing while the file or its table is
    /// still missing (the terminal creates both).
    [[nodiscard]] std::vector<JobRow> jobs() const {
        std::vector<JobRow> rows;
        if (!QFile::exists(databasePath())) return rows;
        try {
            const auto db = sql::Connection::open(databasePath());
            for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT id, status FROM jobs ORDER BY id"))) {
                rows.push_back({row.at(0).toText(), row.at(1).toText()});
            }
        } catch (const std::exception &) {
            rows.clear();
        }
        return rows;
    }

private:
    void writeAsset(const QString &name, const QString &text) const {
        QFile file(assets() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }

    QTemporaryDir m_assets;
    QTemporaryDir m_home;
};

// One terminal process over the folders, offscreen.
class BootedTerminal {
public:
    /// keyringBus: whether the terminal may reach the session's credential store; otherwise it gets a bus
    /// address that leads nowhere, so it never reads the developer's keyring and keeps secrets in memory.
    BootedTerminal(const TerminalFolders &folders, const QString &proxyUrl, bool keyringBus) {
        const QString home = folders.home();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        for (const QString &name : {QStringLiteral("http_proxy"), QStringLiteral("https_proxy"),
                                    QStringLiteral("HTTP_PROXY"), QStringLiteral("HTTPS_PROXY")}) {
            env.insert(name, proxyUrl);
        }
        env.remove(QStringLiteral("all_proxy"));
        env.remove(QStringLiteral("ALL_PROXY"));
        env.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
        env.insert(QStringLiteral("NO_PROXY"), QStringLiteral("127.0.0.1,localhost"));
        if (!keyringBus) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home + QStringLiteral("/nenhum-barramento"));
        }
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(PDV_EXECUTABLE), {QStringLiteral("--assets"), folders.assets()});
    }
    ~BootedTerminal() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }
    BootedTerminal(const BootedTerminal &) = delete;
    BootedTerminal &operator=(const BootedTerminal &) = delete;

    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    /// What the terminal has written to stderr so far.
    [[nodiscard]] QString errors() {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

    /// Asks the process to end (SIGTERM) and waits for it.
    bool stop() {
        m_process.terminate();
        return test::waitUntil([this] { return !running(); }, bootLimitMs);
    }

private:
    QProcess m_process;
    QString m_errors;
};

QString statusOf(const std::vector<JobRow> &rows, const QString &id) {
    for (const JobRow &row : rows) {
        if (row.id == id) return row.status;
    }
    return {};
}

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
    void bootAndWait(BootedTerminal &terminal, int handshakes = 1) {
        const auto parked = [this] {
            const std::vector<JobRow> jobs = folders.jobs();
            return statusOf(jobs, QStringLiteral("terminal_checkin")) == QLatin1String("waiting_network") &&
                   statusOf(jobs, QStringLiteral("terminal_login")) == QLatin1String("waiting_network");
        };
        const bool up = test::waitUntil(
            [&] {
                return !terminal.running() ||
                       (socketServer.reported(QStringLiteral("connection")).size() >= handshakes && parked());
            },
            bootLimitMs);
        ASSERT_TRUE(terminal.running()) << "the terminal stopped during start-up:\n" << terminal.errors().toStdString();
        ASSERT_TRUE(up) << "the boot did not reach the socket and the job engine:\n" << terminal.errors().toStdString();
    }

    test::SocketIoPeer socketServer;
    test::FakeSyncService backOffice;
    ClosedInternetProxy internet;
    TerminalFolders folders{socketServer.url(), backOffice.url()};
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
    // No token is stored on a fresh terminal: the handshake carries the bare scheme.
    EXPECT_EQ(firstHandshakeAuth(socketServer), QStringLiteral(R"({"token":"Bearer "})"));
    EXPECT_FALSE(terminal.errors().contains(QStringLiteral("[F]"))) << terminal.errors().toStdString();

    ASSERT_TRUE(terminal.stop()) << "the terminal did not stop on SIGTERM";
    // Nothing in the terminal handles SIGTERM: the signal ends it. What it committed survives that.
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
    ASSERT_NO_FATAL_FAILURE(bootAndWait(second, 2));
    EXPECT_EQ(idsOf(folders.jobs()), firstRun);
    EXPECT_FALSE(second.errors().contains(QStringLiteral("[F]"))) << second.errors().toStdString();
}

// The token stored by an earlier login is restored from the credential store at start-up and sent in the
// socket's handshake. Runs only in the private keyring session that its CTest entry starts.
TEST_F(FullBoot, sendsTheStoredSessionTokenInTheSocketHandshake) {
    if (!bootInsidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";
    const QString token = QStringLiteral("tok-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainSecureStorage store; // the terminal's own service name
    test::runTask(store.write(QStringLiteral("ff_authToken"), token));
    ASSERT_FALSE(store.memoryOnly()) << "o cofre de credenciais da sessão não respondeu";

    BootedTerminal terminal(folders, internet.url(), true);
    ASSERT_NO_FATAL_FAILURE(bootAndWait(terminal));

    EXPECT_EQ(firstHandshakeAuth(socketServer), QStringLiteral(R"({"token":"Bearer %1"})").arg(token));
    ASSERT_TRUE(terminal.stop());
    test::runTask(store.remove(QStringLiteral("ff_authToken")));
}

} // namespace
} // namespace pdv
