#pragma once

#include "core/shared/application/app_database_source.h"
#include "database/powersync/sale_recovery.h"
#include "shared/errors/errors.h"
#include "shared/async/subscription.h"

#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabase;
class Clock;
class KeyValueStore;
class PowerSyncBackendConnector;
class Scheduler;
class SecureStorage;
class SyncClient;
class SyncDatabase;

/// How DbServices reaches the sync service: the connector made at each connect, and the network and
/// timers of the sync client (the shared manager and Qt's timers when absent).
struct SyncConnectionSetup {
    std::function<std::shared_ptr<PowerSyncBackendConnector>()> makeConnector;
    std::shared_ptr<Scheduler> scheduler;
    std::chrono::milliseconds retryDelay{5'000};
};

/// The data folder, or the database file in it, can't be written: nothing can be kept until it can.
class DataFolderError : public PdvError {
public:
    using PdvError::PdvError;
};

/// Where the local database file lives.
class DatabasePathPolicy {
public:
    /// "<application support directory>/app.db", with a forward slash on every platform.
    [[nodiscard]] static QCoro::Task<QString> getFilePath();
};

/// The one owner of the local database: opens the file through the sync client, lays the typed database
/// over the same connection, and at logout wipes it and opens a fresh one. Opening ends with
/// DatabaseReadyEvent, closing with DatabaseClosedEvent.
class DbServices final : public AppDatabaseSource {
public:
    using FilePath = std::function<QCoro::Task<QString>()>;
    /// Deletes one file; false when it could not.
    using FileRemover = std::function<bool(const QString &path)>;

    DbServices(const Clock &clock, std::shared_ptr<KeyValueStore> preferences, SecureStorage &secureStorage,
               FilePath filePath = &DatabasePathPolicy::getFilePath, FileRemover removeFile = {},
               SyncConnectionSetup sync = {});
    ~DbServices() override;
    DbServices(const DbServices &) = delete;
    DbServices &operator=(const DbServices &) = delete;

    /// Opens and migrates the database when it is not open, then emits DatabaseReadyEvent. A failure
    /// leaves it closed; a later call starts again.
    ///
    /// The file is checked first (PRAGMA quick_check) and a damaged one is never opened: whether or not the
    /// back office answers now, a fresh database is built beside it holding the local changes not yet
    /// uploaded that the damaged file still gives up (whole transactions queued again, the others kept
    /// aside: see planSalvage), then the damaged file is kept aside as "app.db.danificado-<date>-<time>"
    /// (never deleted) and the fresh one takes its place, for sync to fill. The sales the damaged file's own tables still hold go with it,
    /// with its jobs, kitchen tickets and print failures, read from their pages where SQLite can't read
    /// them (see DamagedFileTables); once the first sync has brought the back office's copy down they are
    /// settled against it (see settleRecoveredSales), the jobs come back, and each recovered finished sale
    /// whose note nothing asks for any more has it asked for (recoveredNotesToRequest). A stop at any
    /// moment of this leaves the damaged file to rebuild again or the fresh one whole. The account is then
    /// in recoveryNotice().
    ///
    /// A data folder (or file) that can't be written fails with DataFolderError, naming it.
    [[nodiscard]] QCoro::Task<> initialize();
    /// The manager's account of the last rebuild of a damaged database, once every sale is settled;
    /// nothing when none happened or before that. It stays in the file until confirmRecoveryNotice, so a
    /// terminal closed before the manager confirmed it shows it again at the next start.
    [[nodiscard]] std::optional<RecoveryNotice> recoveryNotice() const { return m_recoveryNotice; }
    /// The manager read the account: it is dropped from the file.
    void confirmRecoveryNotice();
    /// Called on the UI thread when the account of a rebuild becomes complete (after the first sync), and
    /// when the notice of a lost database becomes due.
    void setRecoveryNoticeListener(std::function<void()> listener) { m_noticeListener = std::move(listener); }
    /// A start that found no database where the preferences kept a terminal in service (its id and a login
    /// or a sync): the manager's notice that the local database was lost and that the sales made since the
    /// last sync the terminal recorded may be missing at the back office, with its time. Due once a
    /// download has been applied in this run (so after a login); kept in the preferences until
    /// confirmLostDatabaseNotice, so a terminal closed before that tells it again.
    [[nodiscard]] std::optional<RecoveryNotice> lostDatabaseNotice() const;
    /// The manager read it: it is dropped.
    void confirmLostDatabaseNotice();

    [[nodiscard]] bool isInitialized() const override;
    [[nodiscard]] bool isConnected() const { return m_connected; }
    /// StateError "DbServices não foi inicializado. Chame initialize() primeiro." while closed.
    [[nodiscard]] std::shared_ptr<AppDatabase> appDb() const override;
    /// The same, for the sync client's database.
    [[nodiscard]] std::shared_ptr<SyncDatabase> powerSyncDb() const;

    /// Starts the sync connection once, opening the database first when needed. It returns at once: the
    /// sync client then works in the background and reports through the sync database's status. Fails
    /// when no connector can be made (a missing environment key).
    [[nodiscard]] QCoro::Task<> connectPowerSync();
    /// Stops the sync connection when it was started.
    [[nodiscard]] QCoro::Task<> disconnectPowerSync();

    /// Closes both databases and emits DatabaseClosedEvent, also when nothing was open.
    [[nodiscard]] QCoro::Task<> dispose();
    /// Closes the database and deletes "app.db" with its "-wal", "-shm" and "-journal" files. When a file
    /// can't be deleted, the database is opened again and the failure reaches the caller.
    [[nodiscard]] QCoro::Task<> deleteDatabaseFile();
    /// Removes every key of the preferences; the secure storage is not touched.
    [[nodiscard]] QCoro::Task<> clearPreferences();

    /// Whether wiping now would lose work: local changes not yet uploaded, or print or fiscal jobs not
    /// yet done. Opens the database when it is closed.
    [[nodiscard]] QCoro::Task<bool> hasUnsyncedData();
    /// Refuses (PolicyError) while hasUnsyncedData holds. Otherwise deletes the database files, clears the
    /// preferences, removes the session credentials from the secure storage and opens an empty database.
    /// The database is open again after any failure.
    [[nodiscard]] QCoro::Task<> resetAppData();

private:
    [[nodiscard]] QCoro::Task<bool> hasPendingUploads();
    [[nodiscard]] QCoro::Task<bool> hasPendingPrintOrFiscalJobs();
    [[nodiscard]] QCoro::Task<> ensureUnsyncedDataIsKept();
    [[nodiscard]] QCoro::Task<> removeSessionCredentials();
    [[nodiscard]] QCoro::Task<> reopenAfterFailure();
    /// Replaces a damaged file by a fresh database holding its salvaged changes (see initialize).
    [[nodiscard]] QCoro::Task<> rebuildIfDamaged(QString path);
    /// Settles the sales of a rebuild once a download has applied the back office's copy.
    void watchRecovery();
    void watchNetworkReturn();
    void settleRecovery();
    /// The jobs kept back while the recovery was unsettled, into the queue now that it has settled, then
    /// the notes of its sales that nothing asks for any more.
    void restoreHeldJobs();
    /// Keeps in the preferences that the database was lost, when they say the terminal was in service.
    void noteLostDatabase();
    /// Keeps the time of each download applied where a lost database can't take it, and tells the lost
    /// database's notice once it is due.
    void watchSyncTimes();
    void closeDatabases() noexcept;

    const Clock &m_clock;
    std::shared_ptr<KeyValueStore> m_preferences;
    SecureStorage &m_secureStorage;
    FilePath m_filePath;
    FileRemover m_removeFile;
    SyncConnectionSetup m_sync;
    std::unique_ptr<SyncClient> m_syncClient;
    std::shared_ptr<SyncDatabase> m_syncDb;
    std::shared_ptr<AppDatabase> m_appDb;
    Subscription m_downloadWatch;
    // The connectivity service's return online, which wakes the sync client's pauses.
    Subscription m_networkWatch;
    /// Every committed write tells the disk-space state that writes work.
    Subscription m_writes;
    std::optional<RecoveryNotice> m_recoveryNotice;
    std::function<void()> m_noticeListener;
    Subscription m_recoveryWatch;
    Subscription m_syncTimes;
    /// The file was deleted here (a logout): a start without it is no loss.
    bool m_deletedOnPurpose = false;
    bool m_connected = false;
    bool m_initialized = false;
};

} // namespace pdv
