/*
 * Ties the database-closed event to the engine's shutdown. The first listen keeps its subscription
 * in a function-local static whose callback holds a shared pointer to the initializer, so that
 * object stays alive as long as the subscription. A failed shutdown is logged, then rethrown out
 * of the handler.
 */
#include "core/job/events/listenners/close_jobs_engine_on_db_close.h"

#include "core/job/engine_initializer.h"
#include "database/events/database_events.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

namespace pdv {

void CloseJobsEngineOnDbClose::listen(std::shared_ptr<EngineInitializer> initializer) {
    // Lives as long as the process, like the ready listener.
    static Subscription subscription;
    if (subscription.active()) return;
    subscription = AppEventBus::on<DatabaseClosedEvent>().listen(
        [initializer](const std::shared_ptr<const DatabaseClosedEvent> &) { handle(initializer); });
}

void CloseJobsEngineOnDbClose::handle(const std::shared_ptr<EngineInitializer> &initializer) {
    LogService::i(QStringLiteral("(JOBS): Database closed. Stopping the job engine."));
    try {
        initializer->shutdown();
    } catch (const std::exception &error) {
        LogService::e(QStringLiteral("(JOBS): Failed to stop the job engine"), error);
        throw;
    }
}

} // namespace pdv
