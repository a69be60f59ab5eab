#pragma once

// The built terminal as a process of a test: its throw-away folders, a stand-in for the internet and the
// process itself, offscreen. The test defines PDV_EXECUTABLE.

#include "shared/sql/connection.h"
#include "support/night.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <vector>

namespace pdv::test {

/// Generous: the terminal and the test both run under the sanitizers, often beside other builds.
constexpr int terminalBootLimitMs = 120'000;

/// Stands in for the internet: the terminal's proxy, refusing every tunnel. The terminal talks only to the
/// loopback peers its configuration names; anything that reached past them would stay on loopback here and
/// find nothing.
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

/// A connection of the test's own to the running terminal's file, which reads only: it neither switches the
/// journal nor syncs. Two connections switching a new file to WAL at once lock each other out, and SQLite
/// then answers "database is locked" at once instead of waiting, so the terminal's own start could fail.
inline std::unique_ptr<sql::Connection> openBeside(const QString &path) {
    sql::Connection::Options options;
    options.walJournal = false;
    options.synchronousFull = false;
    return sql::Connection::open(path, options);
}

struct JobRow {
    QString id;
    QString status;
};

/// The terminal's throw-away folders: its configuration, pointing every address at a loopback peer, and
/// its home with the private data (app.db), settings and runtime folders. They outlive one process, so a
/// second start finds what the first left.
class TerminalFolders {
public:
    /// environment: the configuration lines ("KEY=value"), written as both the shared file and the
    /// production environment's file.
    explicit TerminalFolders(const QString &environment) {
        writeAsset(QStringLiteral(".env"), environment);
        writeAsset(QStringLiteral(".env.prod"), environment);
        const QString backOffice = valueOf(environment, QStringLiteral("BACKEND_BASE_URL"));
        QDir(assets()).mkpath(QStringLiteral("environment_values"));
        writeAsset(QStringLiteral("environment_values/environment.json"),
                   QStringLiteral("{\"baseUrl\": \"%1\"}\n").arg(backOffice));
        QDir(home()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(home() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    /// The configuration of a terminal whose socket server and back office are two separate peers.
    static QString environmentFor(const QString &socketUrl, const QString &backOfficeUrl) {
        return QStringLiteral("COMPARTILHADOR_SOCKET_IO_URL=%1\n"
                              "LOCALIDADES_BASE_URL=%2/localidades\n"
                              "POWERSYNC_SERVICE=%2\n"
                              "POWERSYNC_AUTH_URL=%2/auth\n"
                              "BACKEND_BASE_URL=%2/api/v1\n"
                              "COMPARTILHADOR_BASE_URL=%2/compartilhador/api/v1\n"
                              "GESTOR_BASE_URL=%2/gestor\n")
            .arg(socketUrl, backOfficeUrl);
    }

    [[nodiscard]] QString assets() const { return m_assets.path(); }
    [[nodiscard]] QString home() const { return m_home.path(); }
    [[nodiscard]] QString databasePath() const { return home() + QStringLiteral("/data/Tovra/PDV/app.db"); }

    /// The terminal's preferences file, where its application folder is under this home.
    [[nodiscard]] QString settingsPath() const { return home() + QStringLiteral("/config/Tovra/PDV/preferencias.ini"); }

    /// What a sign-in at `at` leaves in the preferences beside the secrets it stores. The terminal reads the
    /// credential store only with a sign-in on record.
    void recordSignIn(const QDateTime &at) const {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ff_lastLogin"), QString::number(at.toMSecsSinceEpoch()));
    }

    /// The night before the next start (passTheNightIn).
    void passTheNight() const { passTheNightIn(settingsPath()); }

    /// The job rows, read through a connection of the test's own; nothing while the file or its table is
    /// still missing (the terminal creates both).
    [[nodiscard]] std::vector<JobRow> jobs() const {
        std::vector<JobRow> rows;
        if (!QFile::exists(databasePath())) return rows;
        try {
            const auto db = openBeside(databasePath());
            for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT id, status FROM jobs ORDER BY id"))) {
                rows.push_back({row.at(0).toText(), row.at(1).toText()});
            }
        } catch (const std::exception &) {
            rows.clear();
        }
        return rows;
    }

private:
    static QString valueOf(const QString &environment, const QString &key) {
        for (const QString &line : environment.split(QLatin1Char('\n'))) {
            if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1).trimmed();
        }
        return {};
    }
    void writeAsset(const QString &name, const QString &text) const {
        QFile file(assets() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }

    QTemporaryDir m_assets;
    QTemporaryDir m_home;
};

/// Whether the test runs inside tests/integration/keyring/with_keyring.sh: a private D-Bus session with a
/// keyring of its own. Elsewhere a stored secret would land in the developer's own keyring.
inline bool insidePrivateKeyringSession() { return qEnvironmentVariable("PDV_KEYRING_SESSION") == QLatin1String("1"); }

/// One terminal process over the folders, offscreen.
class TerminalProcess {
public:
    /// keyringBus: whether the terminal may reach the session's credential store; otherwise it gets a bus
    /// address that leads nowhere, so it never reads the developer's keyring and keeps secrets in memory.
    /// display: an X display (":N") to show its window on; offscreen without one.
    /// screenReaderBus: a session bus (ScreenReader's) on which it publishes what its window shows.
    /// accessible: it publishes what its window shows on the accessibility bus of the session bus it keeps
    /// (a ScreenReader over that bus reads it), for a terminal that keeps its keyring's session.
    TerminalProcess(const TerminalFolders &folders, const QString &proxyUrl, bool keyringBus,
                    const QString &display = {}, const QString &screenReaderBus = {}, bool accessible = false) {
        const QString home = folders.home();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
        // As in the test executables: Qt's own threads leave objects behind at exit, which a sanitizer
        // build would report as leaks and turn into a failed exit.
        QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("detect_leaks=0"));
        for (const QString &name : {QStringLiteral("http_proxy"), QStringLiteral("https_proxy"),
                                    QStringLiteral("HTTP_PROXY"), QStringLiteral("HTTPS_PROXY")}) {
            env.insert(name, proxyUrl);
        }
        env.remove(QStringLiteral("all_proxy"));
        env.remove(QStringLiteral("ALL_PROXY"));
        env.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
        env.insert(QStringLiteral("NO_PROXY"), QStringLiteral("127.0.0.1,localhost"));
        if (!screenReaderBus.isEmpty()) {
            // That bus starts the accessibility bus and nothing else: no keyring is reachable on it either.
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), screenReaderBus);
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        } else if (!keyringBus) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + home + QStringLiteral("/nenhum-barramento"));
        }
        if (accessible) env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(PDV_EXECUTABLE), {QStringLiteral("--assets"), folders.assets()});
    }
    ~TerminalProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }
    TerminalProcess(const TerminalProcess &) = delete;
    TerminalProcess &operator=(const TerminalProcess &) = delete;

    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    /// What the terminal has written to stderr so far.
    [[nodiscard]] QString errors() {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

    /// Asks the process to end (SIGTERM) and waits for it.
    bool stop() {
        m_process.terminate();
        return waitUntil([this] { return !running(); }, terminalBootLimitMs);
    }
    /// Whether it ends within limitMs, by itself and with status 0 (neither a signal nor a failure).
    bool endsCleanlyWithin(int limitMs) {
        if (!waitUntil([this] { return !running(); }, limitMs)) return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    void terminate() { m_process.terminate(); }

private:
    QProcess m_process;
    QString m_errors;
};

inline QString statusOf(const std::vector<JobRow> &rows, const QString &id) {
    for (const JobRow &row : rows) {
        if (row.id == id) return row.status;
    }
    return {};
}

/// Whether the job has run and waits for its next interval: pending, due at least ten minutes after it was
/// made (a job made now is due now).
inline bool waitsForItsInterval(const TerminalFolders &folders, const QString &id) {
    if (!QFile::exists(folders.databasePath())) return false;
    try {
        const auto db = openBeside(folders.databasePath());
        const auto row = db->selectFirst(QStringLiteral("SELECT status, scheduled_at, created_at FROM jobs WHERE id = ?"), {id});
        if (!row || row->at(0).toText() != QLatin1String("pending")) return false;
        const auto timeOf = [](const sql::SqlValue &value) {
            return value.isInteger() ? QDateTime::fromSecsSinceEpoch(value.toInt())
                                     : QDateTime::fromString(value.toText(), Qt::ISODateWithMs);
        };
        const QDateTime due = timeOf(row->at(1));
        const QDateTime made = timeOf(row->at(2));
        return due.isValid() && made.isValid() && made.secsTo(due) >= 600;
    } catch (const std::exception &) {
        return false;
    }
}

/// Whether the job engine has ensured its recurring jobs and run them once: offline, the two that need the
/// internet are parked.
inline bool jobEngineSettled(const TerminalFolders &folders) {
    const std::vector<JobRow> jobs = folders.jobs();
    return statusOf(jobs, QStringLiteral("terminal_checkin")) == QLatin1String("waiting_network") &&
           statusOf(jobs, QStringLiteral("terminal_login")) == QLatin1String("waiting_network");
}

} // namespace pdv::test
