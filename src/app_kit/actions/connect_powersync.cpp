#include "app_kit/actions/connect_powersync.h"

#include "database/local_db/app_database.h"
#include "database/local_db/schema/empresa.h"
#include "database/powersync/sync_database.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "shared/sql/connection.h"

#include <chrono>
#include <exception>

namespace pdv {

namespace {

using namespace std::chrono_literals;

// Read once a second; the wait gives up only after this many reads in a row without a downloaded row.
constexpr int kReadsWithoutProgress = 60;
constexpr std::chrono::milliseconds kBetweenReads = 1s;

// Two rows would mean the local copy mixes terminals: better to stop than to check in as either.
bool hasTerminalRow(const DbServices &dbServices) {
    const std::shared_ptr<AppDatabase> db = dbServices.appDb();
    const auto read = [db](sql::Connection &c) {
        const auto rows = db->terminal().select(c, QStringLiteral("LIMIT 2"));
        if (rows.size() > 1) {
            throw StateError(QStringLiteral("Mais de uma linha em terminal onde se esperava no máximo uma"));
        }
        return !rows.empty();
    };
    return read(db->connection());
}

// A local copy that has its terminal goes on at once, even offline. One without it is a first sync: the
// terminal row may arrive before the rest of the download, and what runs next needs the whole of it, so the
// wait lasts until the download is applied, however long it takes while rows keep coming.
QCoro::Task<> waitForTerminalSync(const DbServices &dbServices, Scheduler &scheduler) {
    if (hasTerminalRow(dbServices)) {
        LogService::i(QStringLiteral("(POWERSYNC) Terminal já presente na cópia local"));
        co_return;
    }
    qint64 lastReceived = dbServices.powerSyncDb()->status().value().downloadedRows;
    int idleReads = 0;
    for (int read = 1;; ++read) {
        co_await scheduler.sleep(kBetweenReads);
        const SyncStatus status = dbServices.powerSyncDb()->status().value();
        if (!status.downloading && status.hasSynced && hasTerminalRow(dbServices)) {
            LogService::i(QStringLiteral("(POWERSYNC) Terminal sincronizado na leitura %1").arg(read));
            co_return;
        }
        if (lastReceived != status.downloadedRows) {
            lastReceived = status.downloadedRows;
            idleReads = 0;
        } else if (++idleReads >= kReadsWithoutProgress) {
            break;
        }
    }
    throw PdvError(
        QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua conexão com a internet."));
}

} // namespace

QCoro::Task<> connectPowersync(DbServices &dbServices, Scheduler &scheduler) {
    if (dbServices.isConnected()) {
        // Connected at an earlier validation whose wait ran out: the rows may still be on their way.
        LogService::i(QStringLiteral("(POWERSYNC) Já conectado"));
        co_await waitForTerminalSync(dbServices, scheduler);
        co_return;
    }
    std::exception_ptr failure;
    try {
        LogService::i(QStringLiteral("(POWERSYNC) Conectando"));
        co_await dbServices.connectPowerSync();
        LogService::i(QStringLiteral("(POWERSYNC) Aguardando o terminal"));
        co_await waitForTerminalSync(dbServices, scheduler);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("❌ Erro ao conectar ao PowerSync: "), failure);
        std::rethrow_exception(failure);
    }
}

} // namespace pdv
