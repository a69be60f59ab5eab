#pragma once

// A terminal's sync side in the test's own process: the terminal's DbServices, connected through its real
// connector to the loopback back office, on an app.db in a throw-away folder. The terminal process only
// connects sync once a login has happened, and its login screen does not exist yet: this is how the
// end-to-end checks reach the sync service meanwhile.

#include "database/powersync/backend_connector.h"
#include "database/powersync/sync_database.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/clock.h"
#include "shared/async/scheduler.h"
#include "shared/http/network_http_client.h"
#include "shared/sql/connection.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace pdv::test {

class SyncTerminal {
public:
    /// Short, so that a failed upload's retry comes within the test's patience.
    static constexpr std::chrono::milliseconds retryDelay{200};

    SyncTerminal(const BackOfficePeer &backOffice, const BackOfficeSession &session,
                 AuthCredentials login = {demoUser, demoPassword})
        : m_services(m_clock, preferencesOf(session.terminalId), m_secrets, filePath(), DbServices::FileRemover{},
                     connection(backOffice, session.terminalId, std::move(login))) {}
    ~SyncTerminal() { runTask(m_services.dispose()); }
    SyncTerminal(const SyncTerminal &) = delete;
    SyncTerminal &operator=(const SyncTerminal &) = delete;

    /// Opens app.db and starts syncing, as the terminal does after its login.
    void connect() { runTask(m_services.connectPowerSync()); }
    /// Closes app.db and opens the same file again without syncing, as a restarted terminal finds it.
    void reopen() {
        runTask(m_services.dispose());
        runTask(m_services.initialize());
    }
    /// Closes app.db, as a terminal that stops.
    void close() { runTask(m_services.dispose()); }
    /// The account of a damaged app.db rebuilt, once complete (after the first sync) and until confirmed.
    [[nodiscard]] std::optional<RecoveryNotice> recoveryNotice() const { return m_services.recoveryNotice(); }
    void confirmRecoveryNotice() { m_services.confirmRecoveryNotice(); }
    [[nodiscard]] QString folder() const { return m_folder.path(); }

    [[nodiscard]] QString databasePath() const { return m_folder.path() + QStringLiteral("/app.db"); }
    /// The open app.db as the terminal's repositories and providers take it.
    [[nodiscard]] const AppDatabaseSource &databases() const { return m_services; }
    /// The terminal's own connection: a write through it is a local change, queued for upload.
    [[nodiscard]] std::shared_ptr<sql::Connection> connection() const { return m_services.powerSyncDb()->connection(); }
    [[nodiscard]] SyncStatus status() const { return m_services.powerSyncDb()->status().value(); }
    /// Whether a local change still waits in the upload queue.
    [[nodiscard]] bool hasPendingUploads() const { return count(QStringLiteral("sync_crud")) > 0; }

    /// How many rows of a table app.db holds that match the condition.
    [[nodiscard]] qint64 count(const QString &table, const QString &where = QStringLiteral("1"),
                               const sql::SqlParams &params = {}) const {
        const auto row = connection()->selectFirst(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), params);
        return row ? row->at(0).toInt() : 0;
    }

private:
    static QCoro::Task<QString> ready(QString text) { co_return text; }

    // The terminal's id, as its first access keeps it: what tells its own sales from the others'.
    static std::shared_ptr<KeyValueStore> preferencesOf(const QString &terminalId) {
        auto preferences = std::make_shared<FakeKeyValueStore>();
        runTask(preferences->setString(QStringLiteral("terminal_id"), terminalId));
        return preferences;
    }

    DbServices::FilePath filePath() const {
        const QString path = databasePath();
        return [path] { return ready(path); };
    }

    static SyncConnectionSetup connection(const BackOfficePeer &backOffice, const QString &terminalId, AuthCredentials login) {
        const BackendPowersyncConnector::Addresses addresses{backOffice.url(), backOffice.url(QStringLiteral("/api/v1")),
                                                             backOffice.url(QStringLiteral("/api/v1/powersync/token"))};
        SyncConnectionSetup setup;
        setup.makeConnector = [addresses, terminalId, login] {
            return std::make_shared<BackendPowersyncConnector>(
                addresses, std::shared_ptr<HttpClient>(makeDefaultHttpClient()), [login] { return login; },
                [terminalId] { return ready(terminalId); });
        };
        setup.scheduler = std::make_shared<QtScheduler>();
        setup.retryDelay = retryDelay;
        return setup;
    }

    QTemporaryDir m_folder;
    SystemClock m_clock;
    FakeSecureStorage m_secrets;
    DbServices m_services;
};

} // namespace pdv::test
