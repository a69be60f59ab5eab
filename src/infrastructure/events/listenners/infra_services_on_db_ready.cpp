/*
 * Each DatabaseReadyEvent starts a purge of expired cache entries in a detached coroutine.
 * listen() installs the one subscription, whose callback runs handle() and through it
 * tryRemoveCache(). The cache store is kept between purges and rebuilt when the source returns
 * another database. A failed purge ends in the log, so it stops nothing else.
 */
#include "infrastructure/events/listenners/infra_services_on_db_ready.h"

#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/make_cache_store.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/cache/cache_store.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

namespace pdv {

InfraServicesOnDbReady::InfraServicesOnDbReady(std::shared_ptr<AppDatabaseSource> databases, const Clock &clock,
                                               StoreFactory makeStore)
    : m_databases(std::move(databases)), m_clock(clock), m_makeStore(std::move(makeStore)) {
    // Calling an empty std::function would throw at the first purge, so the default is filled in
    // here.
    if (!m_makeStore) {
        m_makeStore = [](std::shared_ptr<AppDatabase> database) -> std::shared_ptr<CacheStore> {
            return makeMultilevelCacheStore(std::move(database));
        };
    }
}

void InfraServicesOnDbReady::listen(std::shared_ptr<InfraServicesOnDbReady> listener) {
    // The subscription lives as long as the process: the purge follows every reopening of the database.
    static Subscription subscription;
    if (subscription.active()) return;
    subscription = AppEventBus::on<DatabaseReadyEvent>().listen(
        [listener](const std::shared_ptr<const DatabaseReadyEvent> &) {
            // The captured shared_ptr keeps the listener alive while its coroutine uses the
            // members after a suspension.
            detach(listener->handle(), QStringLiteral("InfraServicesOnDbReady"));
        });
}

QCoro::Task<> InfraServicesOnDbReady::handle() {
    LogService::d(tag + QStringLiteral(" Database is ready. Initializing infrastructure services..."));
    co_await tryRemoveCache();
}

QCoro::Task<> InfraServicesOnDbReady::tryRemoveCache() {
    bool failed = false;
    QString failure;
    try {
        std::shared_ptr<AppDatabase> database = m_databases->appDb();
        // m_storeDatabase shares ownership, so a reopened database can't reuse the old one's
        // address and pass for it in this comparison.
        if (!m_store || database != m_storeDatabase) {
            m_store = m_makeStore(database);
            m_storeDatabase = std::move(database);
        }
        // The local copy keeps this store alive through the await, even if another purge replaces
        // m_store meanwhile.
        const std::shared_ptr<CacheStore> store = m_store;
        co_await store->purgeExpired(m_clock.nowMs());
        LogService::d(tag + QStringLiteral(" Expired cache purged successfully on DB ready."));
    } catch (const std::exception &error) {
        failed = true;
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failed = true;
    }
    if (failed) {
        LogService::e(tag + QStringLiteral(" Failed to purge expired cache on DB ready: ") + failure);
    }
}

} // namespace pdv
