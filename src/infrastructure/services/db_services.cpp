#include "infrastructure/services/db_services.h"

#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"
#include "core/fiscal/application/jobs/solicita_emissao_fiscal_venda_job.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/job/domain/enums/job_key.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/job/application/job_engine.h"
#include "core/job/domain/enums/job_status.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "database/powersync/backend_connector.h"
#include "database/powersync/damaged_file_tables.h"
#include "database/powersync/queue_salvage.h"
#include "database/powersync/sale_recovery.h"
#include "database/powersync/sync_client.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "infrastructure/platform/heap_policy.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/async/scheduler.h"
#include "shared/async/background.h"
#include "shared/async/detach.h"
#include "shared/helpers/app_paths.h"
#include "shared/helpers/format_money.h"
#include "shared/helpers/session_secret_keys.h"
#include "shared/http/network_http_client.h"
#include "shared/log/log_service.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace pdv {

namespace {

const QString kVenda = QStringLiteral("venda");

// What the day's sales free lies on pages glibc keeps, up to the trim threshold the heap policy sets for
// the UI thread's sake: once a minute at most, as sales are stored, the free ones go back to the system, a
// few milliseconds on the thread pool.
constexpr std::chrono::minutes kReleaseBetweenSales{1};

} // namespace

namespace {

const QString kNotInitialized = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");

bool removeWithQFile(const QString &path) { return QFile::remove(path); }

// Whether SQLite finds the file sound: quick_check (the structure of every page, not the indexes' content)
// on a connection of its own, which changes nothing. A file SQLite can't read as a database is damaged
// too; any other failure (no access, a full disk) is not this check's to judge and reaches the caller.
struct FileCheck {
    bool sound = true;
    QString detail;
};

FileCheck checkDatabaseFile(const QString &path) {
    sql::Connection::Options options;
    options.walJournal = false;
    options.synchronousFull = false;
    try {
        const auto c = sql::Connection::open(path, options);
        QStringList problems;
        for (const auto &row : c->select(QStringLiteral("PRAGMA quick_check"))) problems << row.at(0).toText();
        if (problems == QStringList{QStringLiteral("ok")}) return {};
        return {false, problems.join(QStringLiteral("; "))};
    } catch (const sql::SqlError &e) {
        if (!e.isCorrupt()) throw;
        return {false, errorLogText(e)};
    }
}

// SQLite opens a file it can only read and fails at the first statement with "can't open": the folder
// (where it also keeps the log beside the file) and the file are asked first, so the manager reads which
// one to mend.
void ensureWritable(const QString &path) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString mend = QStringLiteral(" Dê ao usuário que abre o PDV permissão de gravação nela (e confira se o disco "
                                        "não está montado só para leitura) e abra o PDV de novo.");
    QTemporaryFile probe(folder + QStringLiteral("/.gravacao-XXXXXX"));
    if (!QDir().mkpath(folder) || !probe.open()) {
        throw DataFolderError(QStringLiteral("A pasta de dados do PDV não permite gravação: ") + QDir::toNativeSeparators(folder) +
                              u'.' + mend);
    }
    if (QFileInfo::exists(path) && !QFileInfo(path).isWritable()) {
        throw DataFolderError(QStringLiteral("O banco de dados do PDV não permite gravação: ") + QDir::toNativeSeparators(path) +
                              QStringLiteral(". Dê ao usuário que abre o PDV permissão de gravação nesse arquivo e abra o "
                                             "PDV de novo."));
    }
}

// "<path>.danificado-20261216-130501": where a damaged file is kept.
QString asideNameFor(const QString &path, const QDateTime &now) {
    return path + QStringLiteral(".danificado-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Where the database that replaces a damaged one is built, before it takes the file's place.
QString rebuildPathFor(const QString &path) { return path + QStringLiteral(".refazendo"); }

const QStringList kCompanions{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// Moves a database file, and the WAL and shared-memory files beside it under the same name: the WAL may
// hold the last committed sales. The main file first: a companion left behind is moved at the next try.
void moveDatabaseFile(const QString &from, const QString &to) {
    if (!QFile::rename(from, to)) {
        throw InternalError(QStringLiteral("Não foi possível mover o banco de dados %1 para %2").arg(from, to));
    }
    for (const QString &suffix : kCompanions) {
        if (QFileInfo::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix)) {
            LogService::e(QStringLiteral("(DB SERVICES) Não foi possível mover ") + from + suffix);
        }
    }
}

void removeDatabaseFile(const QString &path) {
    for (const QString &suffix : kCompanions) QFile::remove(path + suffix);
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw InternalError(QStringLiteral("Não foi possível apagar ") + path);
    }
}

// What a damaged file's rebuild needs from the file: its queue, split into what is uploaded and what is
// kept aside, what the file still says of the sales kept aside, and the sales its own tables still hold.
// Its tables are read through SQLite where they still read whole, else from their pages; what neither
// gives only leaves a sale less well named, or a sale not read whole.
struct Salvage {
    SalvagePlan plan;
    FileSales sales;
    LocalRows local;
};

// The sale of each row of the queue whose changes don't name it (a patch or a delete of a line carries no
// venda_id), from the damaged file's own tables: the rows the plan asks for are read in one pass per
// table, and the plan made again with the answers until it asks nothing new (a complement leads to its
// line, the line to its sale).
SalvagePlan planWithTheFile(const SalvagedQueue &queue, DamagedFileTables &file) {
    QHash<QString, std::optional<QString>> answers; // "table/id" → its sale
    const auto idsOf = [&](const QString &table, const QSet<QString> &ids, const QString &column) {
        QHash<QString, QString> found;
        const DamagedFileTables::Read read = file.read(table, [&](const FileRow &row, const TableLayout &layout) {
            const int id = layout.indexOf(QStringLiteral("id"));
            return id >= 0 && ids.contains(row.values.at(size_t(id)).toText());
        });
        const int id = read.layout.indexOf(QStringLiteral("id"));
        const int of = read.layout.indexOf(column);
        if (id < 0 || of < 0) return found;
        for (const FileRow &row : read.rows) found.insert(row.values.at(size_t(id)).toText(), row.values.at(size_t(of)).toText());
        return found;
    };
    SalvagePlan plan;
    for (int round = 0; round < 4; ++round) {
        QHash<QString, QSet<QString>> asked;
        plan = planSalvage(queue, [&](const QString &table, const QString &rowId) -> std::optional<QString> {
            const QString key = table + u'/' + rowId;
            if (const auto it = answers.constFind(key); it != answers.cend()) return *it;
            asked[table].insert(rowId);
            return std::nullopt;
        });
        if (asked.isEmpty()) break;
        for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
            const QString &table = it.key();
            const bool ofLine = table == QLatin1String("complemento_lancado") || table == QLatin1String("observacao_lancada");
            const bool ofSale = table == QLatin1String("produto_lancado") || table == QLatin1String("pagamento") ||
                                table == QLatin1String("taxa_lancada");
            QHash<QString, QString> sales;
            if (ofSale) sales = idsOf(table, it.value(), QStringLiteral("venda_id"));
            if (ofLine) {
                const QHash<QString, QString> lines = idsOf(table, it.value(), QStringLiteral("produto_lancado_id"));
                const QStringList lineIds = lines.values();
                const QHash<QString, QString> saleOfLine =
                    idsOf(QStringLiteral("produto_lancado"), QSet<QString>(lineIds.cbegin(), lineIds.cend()), QStringLiteral("venda_id"));
                for (auto line = lines.cbegin(); line != lines.cend(); ++line) sales.insert(line.key(), saleOfLine.value(line.value()));
            }
            for (const QString &id : it.value()) {
                const QString sale = sales.value(id);
                answers.insert(table + u'/' + id, sale.isEmpty() ? std::nullopt : std::optional<QString>(sale));
            }
        }
    }
    return plan;
}

Salvage salvageFrom(const QString &path, const QString &terminalId) {
    const SalvagedQueue queue = SyncDatabase::salvageQueue(path);
    DamagedFileTables file(path);
    SalvagePlan plan = planWithTheFile(queue, file);
    FileSales sales = readSalesFromFile(file, terminalId, plan.requeuedSales + plan.heldSales);
    LocalRows local = readLocalRowsFromFile(file);
    return {std::move(plan), std::move(sales), std::move(local)};
}

// Each finished sale of a settled rebuild whose note no job asks for and the back office shows no note of
// gets its request, as any finished sale does, in one transaction with forgetting them: asked once.
// Gives whether it queued any.
bool requestRecoveredNotes(sql::Connection &c, const std::shared_ptr<AppDatabase> &app, const Clock &clock) {
    const JobDbRepository jobs(app);
    return c.transaction([&] {
        const std::vector<NoteToRequest> notes = recoveredNotesToRequest(c);
        for (const NoteToRequest &note : notes) {
            LogService::w(QStringLiteral("(DB SERVICES) Nota fiscal de venda recuperada pedida: ") + note.vendaId);
            jobs.write(c, note.nfe ? SolicitaEmissaoFiscalVendaJob::createNow(note.vendaId, clock)
                                   : EmitirNotaFromVendaJob::createNow(note.vendaId, clock));
        }
        if (!recoveryPending(c)) forgetRecoveredNotes(c);
        return !notes.empty();
    });
}

void tickJobEngine() {
    // Written straight into the table: the engine learns of them at a pass.
    try {
        detach(TovraAppServices::jobEngine().tick(), QStringLiteral("DB SERVICES"));
    } catch (const std::exception &) {
        // No engine yet: its first pass takes them.
    }
}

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
    ensureWritable(path);
    // A rebuild stopped between setting the damaged file aside and putting its replacement in place: the
    // replacement was whole before the damaged file moved, so it only has to take its place.
    if (!QFileInfo::exists(path) && QFileInfo::exists(rebuildPathFor(path))) {
        LogService::w(QStringLiteral("(DB SERVICES) Banco refeito posto no lugar do danificado"));
        moveDatabaseFile(rebuildPathFor(path), path);
    }
    if (!QFileInfo::exists(path) && !m_deletedOnPurpose) noteLostDatabase();
    m_deletedOnPurpose = false;
    co_await rebuildIfDamaged(path);

    auto sync = std::make_shared<SyncDatabase>(path, syncSchema(), m_clock);
    m_syncDb = sync;
    std::exception_ptr failure;
    try {
        co_await sync->waitForReady();
        // The account of a rebuild stays in the file until the manager has confirmed it.
        m_recoveryNotice = readRecoveryNotice(*sync->connection());
        // The typed database runs on the sync client's connection, so both see the same writes and every
        // committed change, downloaded or local, reaches the watches.
        auto app = std::make_shared<AppDatabase>([sync] { return sync->connection(); }, m_clock);
        co_await app->open();
        // A rebuild's jobs, kitchen tickets and print failures wait for the local tables the open creates;
        // the notes of its sales follow their jobs (a stop after the recovery settled left them to ask).
        restoreLocalRows(*sync->connection());
        requestRecoveredNotes(*sync->connection(), app, m_clock);
        m_appDb = std::move(app);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        closeDatabases();
        std::rethrow_exception(failure);
    }
    m_writes = sync->connection()->tableUpdates().listen([](const QSet<QString> &tables) {
        DiskSpace::reportWritten();
        if (tables.contains(kVenda)) releaseFreedHeapAtMostEvery(kReleaseBetweenSales);
    });
    watchSyncTimes();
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
QCoro::Task<> DbServices::rebuildIfDamaged(QString path) {
    if (!QFileInfo::exists(path)) co_return;
    // Reading every page of a large file takes a while: not on the UI thread.
    const auto check = [path] { return checkDatabaseFile(path); };
    const FileCheck found = co_await runInBackground(check);
    if (found.sound) co_return;
    LogService::e(QStringLiteral("(DB SERVICES) Banco de dados danificado: ") + found.detail);

    Salvage salvaged;
    const QString terminalId = m_preferences ? m_preferences->getString(QStringLiteral("terminal_id")).value_or(QString()) : QString();
    const auto salvage = [path, terminalId] { return salvageFrom(path, terminalId); };
    std::exception_ptr unreadable;
    try {
        salvaged = co_await runInBackground(salvage);
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (unreadable) {
        LogService::e(QStringLiteral("(DB SERVICES) Fila de envio ilegível no banco danificado"), unreadable);
        // Nothing could be read of it: whatever it held of unsent changes is lost to this rebuild.
        salvaged.plan.changesLost = true;
    }

    // The replacement is built whole beside the damaged file, with the salvaged changes, the sales its
    // tables still hold and what the first sync must settle committed, before the damaged file moves: a
    // stop at any moment leaves either the damaged file in place (the next start rebuilds it again) or a
    // finished replacement. Nothing of it needs the back office: with it out of reach the sales wait in the
    // replacement for the first sync, and the session waits for that sync by itself.
    const QString rebuilt = rebuildPathFor(path);
    const QString aside = asideNameFor(path, m_clock.now());
    removeDatabaseFile(rebuilt);
    {
        auto fresh = std::make_shared<SyncDatabase>(rebuilt, syncSchema(), m_clock);
        std::exception_ptr failure;
        try {
            co_await fresh->waitForReady();
            const SalvagePlan &plan = salvaged.plan;
            QCoro::Task<> requeueing = fresh->requeue(plan.requeued);
            co_await std::move(requeueing);
            QCoro::Task<> keeping = fresh->keepAside(plan.keptAside);
            co_await std::move(keeping);
            keepSalesForRecovery(*fresh->connection(), salvaged.sales, plan, QFileInfo(aside).fileName());
            keepLocalRows(*fresh->connection(), salvaged.local);
            LogService::w(QStringLiteral("(DB SERVICES) Banco refeito: %1 alterações reenfileiradas, %2 guardadas à parte, "
                                         "%3 vendas lidas das tabelas%4%5")
                              .arg(plan.requeued.size())
                              .arg(plan.keptAside.size())
                              .arg(salvaged.sales.sales.size())
                              .arg(salvaged.sales.tablesWhole ? QString() : QStringLiteral(", tabelas de venda ilegíveis"))
                              .arg(plan.changesLost ? QStringLiteral(", alterações perdidas na fila") : QString()));
        } catch (...) {
            failure = std::current_exception();
        }
        fresh->close();
        if (failure) std::rethrow_exception(failure);
    }
    moveDatabaseFile(path, aside);
    moveDatabaseFile(rebuilt, path);
    LogService::w(QStringLiteral("(DB SERVICES) Banco danificado guardado como ") + aside);
}

namespace {

// Outside app.db, so that they outlive it: when the last download was applied (UTC, ISO 8601), and, while
// the notice of a lost database waits for the manager, the time of the last sync known when it was found
// lost (empty when none was).
const QString kUltimaSincronizacao = QStringLiteral("ultima_sincronizacao");
const QString kBancoPerdido = QStringLiteral("banco_perdido_ultima_sincronizacao");
// Written by the terminal's own services: its id, and its last login's time.
const QString kTerminalId = QStringLiteral("terminal_id");
const QString kUltimoLogin = QStringLiteral("ff_lastLogin");

bool hasText(const std::optional<QString> &value) { return value && !value->isEmpty(); }

} // namespace

void DbServices::noteLostDatabase() {
    if (!m_preferences || m_preferences->getString(kBancoPerdido)) return;
    const std::optional<QString> lastSync = m_preferences->getString(kUltimaSincronizacao);
    if (!hasText(m_preferences->getString(kTerminalId)) ||
        !(hasText(m_preferences->getString(kUltimoLogin)) || hasText(lastSync))) {
        return;
    }
    LogService::w(QStringLiteral("(DB SERVICES) Banco de dados não encontrado num terminal em uso; última sincronização: ") +
                  lastSync.value_or(QStringLiteral("desconhecida")));
    detach(m_preferences->setString(kBancoPerdido, lastSync.value_or(QString())), QStringLiteral("DB SERVICES"));
}

void DbServices::watchSyncTimes() {
    if (!m_syncDb || !m_preferences) return;
    auto lastApplied = std::make_shared<std::optional<QDateTime>>(m_syncDb->status().value().lastSyncedAt);
    m_syncTimes = m_syncDb->status().changes().listen([this, lastApplied](const SyncStatus &status) {
        if (!status.lastSyncedAt || status.lastSyncedAt == *lastApplied) return;
        const bool first = !lastApplied->has_value();
        *lastApplied = status.lastSyncedAt;
        detach(m_preferences->setString(kUltimaSincronizacao, status.lastSyncedAt->toUTC().toString(Qt::ISODateWithMs)),
               QStringLiteral("DB SERVICES"));
        // The new file holds what the back office has: the notice of its loss is due now.
        if (first && m_preferences->getString(kBancoPerdido) && m_noticeListener) m_noticeListener();
    });
}

std::optional<RecoveryNotice> DbServices::lostDatabaseNotice() const {
    if (!m_preferences || !m_syncDb || !m_syncDb->status().value().hasSynced) return std::nullopt;
    const std::optional<QString> lastSync = m_preferences->getString(kBancoPerdido);
    if (!lastSync) return std::nullopt;
    RecoveryNotice notice;
    notice.summary << QStringLiteral("O banco de dados deste PDV não foi encontrado, embora o terminal já estivesse em uso. "
                                     "Um banco novo foi preenchido pela sincronização com o servidor.");
    const QDateTime at = QDateTime::fromString(*lastSync, Qt::ISODateWithMs);
    if (at.isValid()) {
        notice.summary << QStringLiteral("As vendas feitas neste terminal depois da última sincronização, em %1, podem não "
                                         "ter chegado ao servidor. Confira-as no servidor e lance de novo as que faltarem.")
                              .arg(at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")));
    } else {
        notice.summary << QStringLiteral("A última sincronização deste terminal não é conhecida: as vendas feitas nele podem "
                                         "não ter chegado ao servidor. Confira-as no servidor e lance de novo as que faltarem.");
    }
    return notice;
}

void DbServices::confirmLostDatabaseNotice() {
    if (m_preferences) detach(m_preferences->remove(kBancoPerdido), QStringLiteral("DB SERVICES"));
}

void DbServices::confirmRecoveryNotice() {
    m_recoveryNotice.reset();
    if (!m_syncDb) return;
    try {
        pdv::confirmRecoveryNotice(*m_syncDb->connection());
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB SERVICES) Aviso de banco refeito não apagado"), e);
    }
}

void DbServices::watchRecovery() {
    if (!m_syncDb) return;
    try {
        if (!recoveryPending(*m_syncDb->connection())) return;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB SERVICES) Vendas do banco refeito não lidas"), e);
        return;
    }
    // Each download applied (never while a local change waits for upload, nor before the back office's
    // checkpoint holds our last upload) leaves the tables equal to the back office's copy.
    auto lastApplied = std::make_shared<std::optional<QDateTime>>(m_syncDb->status().value().lastSyncedAt);
    m_recoveryWatch = m_syncDb->status().changes().listen([this, lastApplied](const SyncStatus &status) {
        if (!status.hasSynced || status.lastSyncedAt == *lastApplied) return;
        *lastApplied = status.lastSyncedAt;
        settleRecovery();
    });
}

void DbServices::settleRecovery() {
    if (!m_syncDb) return;
    std::optional<RecoveryNotice> notice;
    try {
        const auto c = m_syncDb->connection();
        // A sale made meanwhile waits in the queue: the back office's copy is then not the whole story.
        if (c->selectFirst(QStringLiteral("SELECT 1 FROM sync_crud LIMIT 1"))) return;
        notice = settleRecoveredSales(*c);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB SERVICES) Falha ao conferir as vendas do banco refeito"), e);
        return;
    }
    if (!notice) return;
    m_recoveryWatch.cancel();
    restoreHeldJobs();
    m_recoveryNotice = std::move(notice);
    LogService::w(QStringLiteral("(DB SERVICES) ") + m_recoveryNotice->text());
    if (m_noticeListener) m_noticeListener();
}

void DbServices::restoreHeldJobs() {
    bool restored = false;
    try {
        restored = restoreLocalRows(*m_syncDb->connection());
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB SERVICES) Tarefas do banco refeito não devolvidas à fila"), e);
        return;
    }
    // Once the jobs are back: a note their jobs ask for is not asked again.
    try {
        if (m_appDb && requestRecoveredNotes(*m_syncDb->connection(), m_appDb, m_clock)) restored = true;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(DB SERVICES) Notas das vendas recuperadas não pedidas"), e);
    }
    if (restored) tickJobEngine();
}

QCoro::Task<> DbServices::connectPowerSync() {
    if (m_connected) co_return;
    if (!m_initialized) co_await initialize();
    if (!m_syncDb) throw StateError(kNotInitialized);
    if (!m_sync.makeConnector) throw StateError(QStringLiteral("Conector de sincronização não configurado"));
    auto connector = m_sync.makeConnector();
    SyncClient::Options options;
    options.retryDelay = m_sync.retryDelay;
    options.afterFirstDownload = [] { releaseFreedHeap(); };
    auto client = std::make_unique<SyncClient>(m_syncDb, sharedNetworkAccessManager(), m_sync.scheduler, options);
    m_downloadWatch = watchLargeDownloads(*m_syncDb);
    client->connect(std::move(connector));
    m_syncClient = std::move(client);
    m_connected = true;
    watchNetworkReturn();
    watchRecovery();
}

void DbServices::watchNetworkReturn() {
    m_networkWatch = Subscription();
    try {
        const Connectivity &connectivity = TovraAppServices::connectivityService();
        // The same return that wakes the parked jobs: downloads and uploads come back with them, not at the
        // end of a pause that began while the link was down, nor on a stream the outage left dead.
        m_networkWatch = connectivity.stableOnline().changes().listen([this](const bool &online) {
            if (!m_syncClient) return;
            if (online) {
                m_syncClient->networkRestored();
            } else {
                m_syncClient->networkLost();
            }
        });
    } catch (const std::exception &) {
        LogService::w(QStringLiteral("(DB SERVICES) Sem o serviço de conectividade: a sincronização volta no seu "
                                     "próprio intervalo"));
    }
}

QCoro::Task<> DbServices::disconnectPowerSync() {
    if (!m_connected) co_return;
    m_networkWatch = Subscription();
    if (m_syncClient) m_syncClient->disconnect();
    m_syncClient.reset();
    m_downloadWatch = Subscription();
    m_recoveryWatch = Subscription();
    m_connected = false;
}

void DbServices::closeDatabases() noexcept {
    // The sync client first: nothing of it may write to the file once it is closed.
    m_networkWatch = Subscription();
    if (m_syncClient) m_syncClient->disconnect();
    m_syncClient.reset();
    m_downloadWatch = Subscription();
    m_recoveryWatch = Subscription();
    m_syncTimes = Subscription();
    m_writes = Subscription();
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
    m_deletedOnPurpose = true;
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
