/*
 * Answers each database-ready event by fetching the open database from the initializer's own
 * source and starting the engine over it. The first listen wins: its static subscription holds a
 * shared pointer to the initializer. A failed lookup is logged and rethrown, and init is then not
 * called.
 */
#include "core/job/events/listenners/init_engine_on_db_ready_listenner.h"

#include "core/job/engine_initializer.h"
#include "core/shared/application/app_database_source.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "shared/async/detach.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

namespace pdv {

void InitEngineOnDbReadyListenner::listen(std::shared_ptr<EngineInitializer> initializer) {
    // The subscription lives as long as the process: the engine follows every reopening of the database.
    static Subscription subscription;
    if (subscription.active()) return;
    subscription = AppEventBus::on<DatabaseReadyEvent>().listen(
        [initializer](const std::shared_ptr<const DatabaseReadyEvent> &) { handle(initializer); });
}

void InitEngineOnDbReadyListenner::handle(const std::shared_ptr<EngineInitializer> &initializer) {
    LogService::i(QStringLiteral("(JOBS): Database ready. Starting the job engine."));
    std::shared_ptr<AppDatabase> database;
    try {
        database = initializer->databases().appDb();
    } catch (const std::exception &error) {
        LogService::e(QStringLiteral("Init engine on db ready failed: "), error);
        throw;
    }
    // The try above covers only the lookup. An error thrown once init is running travels in the
    // detached task, not out of this handler.
    detach(initializer->init(std::move(database)), QStringLiteral("JOBS"));
}

} // namespace pdv
