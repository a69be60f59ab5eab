#include "app_kit/actions/connect_powersync.h"

#include "database/local_db/app_database.h"
#include "database/local_db/schema/empresa.h"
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

constexpr int kTerminalReads = 120;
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

QCoro::Task<> waitForTerminalSync(const DbServices &dbServices, Scheduler &scheduler) {
    for (int attempt = 1; attempt <= kTerminalReads; ++attempt) {
        if (hasTerminalRow(dbServices)) {
            LogService::i(QStringLiteral("(POWERSYNC) Terminal sincronizado na leitura %1").arg(attempt));
            co_return;
        }
        co_await scheduler.sleep(kBetweenReads);
    }
    throw PdvError(
        QStringLiteral("Timeout aguardando sincronização do terminal. Verifique sua conexão com a internet."));
}

} // namespace

QCoro::Task<> connectPowersync(DbServices &dbServices, Scheduler &scheduler) {
    if (dbServices.isConnected()) {
        LogService::i(QStringLiteral("(POWERSYNC) Já conectado"));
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
