#include "infrastructure/services/db_services.h"

#include "core/job/domain/enums/job_key.h"
#include "core/job/domain/enums/job_status.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "database/powersync/backend_connector.h"
#include "database/powersync/sync_client.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/async/scheduler.h"
#include "shared/helpers/app_paths.h"
#include "shared/helpers/session_secret_keys.h"
#include "shared/http/network_http_client.h"
#include "shared/log/log_service.h"
#include "shared/sql/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pdv {

namespace {

const QString kNotInitialized = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");

bool removeWithQFile(const QString &path) { return QFile::remove(path); }

} // namespace

QCoro::Task<QString> DatabasePathPolicy::getFilePath() {
    co_return applicationSupportDirectory() + QStringLiteral("/app.db");
}

DbServices::DbServices(const Clock &clock, std::shared_ptr<KeyValueStore> preferences, SecureStorage &secureStorage,
                       FilePath filePath, FileRemover removeFile, SyncConnectionSetup sync)
    : m_clock(clock), m_preferences(std::move(preferences)), m_secureStorage(secureStorage),
      m_filePath(std::move(filePath)), m_removeFile(removeFile ? std::move(removeFile) : FileRemover(&removeWithQFile)),
      m_sync(std::move(sync)) {
    if (!m_sync.scheduler) m_sync.scheduler = std::make_shared<QtScheduler>();
}

DbServices::~DbServices() { closeDatabases(); }

bool DbServices::isInitialized() const { return m_initialized; }

std::shared_ptr<AppDatabase> DbServices::appDb() const {
    if (!m_appDb) throw StateError(kNotInitialized);
    return m_appDb;
}

std::shared_ptr<SyncDatabase> DbServices::powerSyncDb() const {
    if (!m_syncDb) throw StateError(kNotInitialized);
    return m_syncDb;
}

QCoro::Task<> DbServices::initialize() {
    if (m_initialized && m_syncDb) co_return;
    QCoro::Task<QString> pathTask = m_filePath();
    const QString path = co_await std::move(pathTask);
    QDir().mkpath(QFileInfo(path).absolutePath());

    auto sync = std::make_shared<SyncDatabase>(path, syncSchema(), m_clock);
    m_syncDb = sync;
    std::exception_ptr failure;
    try {
        co_await sync->waitForReady();
        // The typed database runs on the sync client's connection, so both see the same writes and every
        // committed change, downloaded or local, reaches the watches.
        auto app = std::make_shared<AppDatabase>([sync] { return sync->connection(); }, m_clock);
        co_await app->open();
        m_appDb = std::move(app);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        closeDatabases();
        std::rethrow_exception(failure);
    }
    m_initialized = true;
    AppEventBus::emit(DatabaseReadyEvent());
}

namespace {

// A download of at least this many rows hands its freed memory back to the system once applied.
constexpr qint64 kLargeDownloadRows = 10'000;

// The first sync of a big restaurant parses and frees gigabytes in small pieces; the allocator keeps most
// of them, scattered, long after. Once such a download is applied they go back to the system.
Subscription watchLargeDownloads(const SyncDatabase &database) {
    auto downloading = std::make_shared<bool>(database.status().value().downloading);
    return database.status().changes().listen([downloading](const SyncStatus &status) {
        const bool ended = *downloading && !status.downloading;
        *downloading = status.downloading;
        if (ended && status.hasSynced && status.downloadedRows >= kLargeDownloadRows) releaseFreedHeap();
    });
}

} // namespace

QCoro::Task<> DbServices::connectPowerSync() {
    if (m_connected) co_return;
    if (!m_initialized) co_await initialize();
    if (!m_syncDb) throw StateError(kNotInitialized);
    if (!m_sync.makeConnector) throw StateError(QStringLiteral("Conector de sincronização não configurado"));
    auto connector = m_sync.makeConnector();
    auto client = std::make_unique<SyncClient>(m_syncDb, sharedNetworkAccessManager(), m_sync.scheduler,
                                               SyncClient::Options{m_sync.retryDelay});
    m_downloadWatch = watchLargeDownloads(*m_syncDb);
    client->connect(std::move(connector));
    m_syncClient = std::move(client);
    m_connected = true;
}

QCoro::Task<> DbServices::disconnectPowerSync() {
    if (!m_connected) co_return;
    if (m_syncClient) m_syncClient->disconnect();
    m_syncClient.reset();
    m_downloadWatch = Subscription();
    m_connected = false;
}

void DbServices::closeDatabases() noexcept {
    // The sync client first: nothing of it may write to the file once it is closed.
    if (m_syncClient) m_syncClient->disconnect();
    m_syncClient.reset();
    m_downloadWatch = Subscription();
    // Both share one connection: the typed database first, so that nothing runs on it after the close.
    if (m_appDb) m_appDb->close();
    m_appDb.reset();
    if (m_syncDb) m_syncDb->close();
    m_syncDb.reset();
    m_connected = false;
    m_initialized = false;
}

QCoro::Task<> DbServices::dispose() {
    closeDatabases();
    AppEventBus::emit(DatabaseClosedEvent());
    co_return;
}

QCoro::Task<> DbServices::reopenAfterFailure() {
    // A terminal left without a database can't sell; the caller still learns what failed.
    try {
        co_await initialize();
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB SERVICES) Falha ao reabrir o banco de dados"), e);
    }
}

QCoro::Task<> DbServices::deleteDatabaseFile() {
    QCoro::Task<QString> pathTask = m_filePath();
    const QString path = co_await std::move(pathTask);
    co_await dispose();

    // Companions first: a "-wal" outliving its database would be replayed into the next empty file.
    QString failed;
    const QStringList files{path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                            path + QStringLiteral("-shm"), path};
    for (const QString &file : files) {
        if (QFileInfo::exists(file) && !m_removeFile(file)) {
            failed = file;
            break;
        }
    }
    if (!failed.isEmpty()) {
        co_await reopenAfterFailure();
        throw InternalError(QStringLiteral("Não foi possível apagar o arquivo do banco de dados ") + failed);
    }
    LogService::i(QStringLiteral("✅ Database deleted at ") + path);
}

QCoro::Task<> DbServices::clearPreferences() {
    co_await m_preferences->clear();
    LogService::i(QStringLiteral("🧹 All preferences cleared."));
}

QCoro::Task<bool> DbServices::hasPendingUploads() {
    if (!m_initialized) co_await initialize();
    const auto sync = powerSyncDb();
    QCoro::Task<bool> reading = sync->hasPendingUploads();
    const bool pending = co_await std::move(reading);
    co_return pending;
}

QCoro::Task<bool> DbServices::hasPendingPrintOrFiscalJobs() {
    if (!m_initialized) co_await initialize();
    const auto app = appDb();
    const QString sql =
        QStringLiteral("SELECT 1 FROM jobs WHERE key IN (?, ?, ?, ?) AND status IN (?, ?, ?, ?) LIMIT 1");
    const sql::SqlParams params{jobKeyName(JobKey::print_order),
                                jobKeyName(JobKey::print_checkout),
                                jobKeyName(JobKey::emitir_nota_from_venda),
                                jobKeyName(JobKey::solicita_emissao_fiscal_venda),
                                jobStatusName(JobStatus::pending),
                                jobStatusName(JobStatus::running),
                                jobStatusName(JobStatus::waiting_network),
                                jobStatusName(JobStatus::waiting_dependency)};
    QCoro::Task<std::vector<sql::SqlRow>> reading = app->select(sql, params);
    const std::vector<sql::SqlRow> rows = co_await std::move(reading);
    co_return !rows.empty();
}

QCoro::Task<bool> DbServices::hasUnsyncedData() {
    const bool uploads = co_await hasPendingUploads();
    if (uploads) co_return true;
    const bool jobs = co_await hasPendingPrintOrFiscalJobs();
    co_return jobs;
}

QCoro::Task<> DbServices::ensureUnsyncedDataIsKept() {
    const bool uploads = co_await hasPendingUploads();
    if (uploads) {
        throw PolicyError(QStringLiteral("Existem vendas ou alterações que ainda não foram enviadas ao servidor. "
                                         "Conecte-se à internet e aguarde a sincronização antes de apagar os dados."));
    }
    const bool jobs = co_await hasPendingPrintOrFiscalJobs();
    if (jobs) {
        throw PolicyError(QStringLiteral("Existem impressões ou notas fiscais pendentes. "
                                         "Aguarde a conclusão antes de apagar os dados."));
    }
}

QCoro::Task<> DbServices::removeSessionCredentials() {
    // Only the session's keys: the physical identifier's fallback lives in the same storage and must survive
    // a logout, since it names this machine.
    const QStringList keys = SessionSecretKeys::all();
    for (const QString &key : keys) co_await m_secureStorage.remove(key);
}

QCoro::Task<> DbServices::resetAppData() {
    co_await ensureUnsyncedDataIsKept();
    co_await deleteDatabaseFile();

    std::exception_ptr failure;
    try {
        co_await clearPreferences();
        co_await removeSessionCredentials();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await reopenAfterFailure();
        std::rethrow_exception(failure);
    }
    co_await initialize();
    LogService::i(QStringLiteral("🚀 Application data fully reset."));
}

} // namespace pdv
