/*
 * Builds the cache stores, most of them a memory level in front of the database level. The memory
 * level is shared by the whole process, so it has to be emptied whenever the database behind it
 * changes; both a check on each build and the DatabaseClosedEvent do that. A following store asks
 * for the open database on every call, while the other stores stay tied to the database they were
 * made with.
 */
#include "core/shared/cache/make_cache_store.h"

#include "core/shared/application/app_database_source.h"
#include "database/events/database_events.h"
#include "database/local_db/cache_dao.h"
#include "shared/events/app_event_bus.h"

namespace pdv {

namespace {

// The database whose entries the shared memory level holds: another one (a reopened file) empties it
// at once, without waiting for the queued DatabaseClosedEvent.
std::weak_ptr<AppDatabase> &memoryDatabase() {
    // Held weakly so that remembering the database does not keep it open.
    static std::weak_ptr<AppDatabase> database;
    return database;
}

void followDatabase(const std::shared_ptr<AppDatabase> &database) {
    std::weak_ptr<AppDatabase> &known = memoryDatabase();
    // Once the remembered database is gone, lock() gives null, which differs from any open one. A
    // new database is therefore noticed even if it sits at the same address as the old.
    if (known.lock() == database) return;
    sharedCacheMemoryLevel()->clear();
    known = database;
}

std::shared_ptr<MultiLevelCacheStore> overSharedMemory(std::shared_ptr<AppDatabase> database) {
    followDatabase(database);
    return std::make_shared<MultiLevelCacheStore>(
        sharedCacheMemoryLevel(), std::make_shared<DbCacheStore>(std::make_shared<CacheDao>(std::move(database))));
}

// Each call runs on a store made for it and kept in its own frame, so a call still waiting keeps its
// store when the database has been replaced meanwhile.
QCoro::Task<std::optional<CacheReadResult>> readVia(std::shared_ptr<MultiLevelCacheStore> store, QString key) {
    std::optional<CacheReadResult> found = co_await store->read(std::move(key));
    co_return found;
}

QCoro::Task<> writeVia(std::shared_ptr<MultiLevelCacheStore> store, CacheWrite entry) {
    co_await store->write(std::move(entry));
}

QCoro::Task<> invalidateVia(std::shared_ptr<MultiLevelCacheStore> store, QString key) {
    co_await store->invalidate(std::move(key));
}

QCoro::Task<qint64> purgeVia(std::shared_ptr<MultiLevelCacheStore> store, qint64 nowMs) {
    const qint64 removed = co_await store->purgeExpired(nowMs);
    co_return removed;
}

// Its methods are not coroutines themselves: current() runs at the call, before any task is
// awaited. When no database is open, the StateError of appDb() is thrown from the call itself.
class FollowingCacheStore final : public CacheStore {
public:
    explicit FollowingCacheStore(std::shared_ptr<const AppDatabaseSource> databases)
        : m_databases(std::move(databases)) {}

    QCoro::Task<std::optional<CacheReadResult>> read(QString key) override { return readVia(current(), std::move(key)); }
    QCoro::Task<> write(CacheWrite entry) override { return writeVia(current(), std::move(entry)); }
    QCoro::Task<> invalidate(QString key) override { return invalidateVia(current(), std::move(key)); }
    QCoro::Task<qint64> purgeExpired(qint64 nowMs) override { return purgeVia(current(), nowMs); }

private:
    [[nodiscard]] std::shared_ptr<MultiLevelCacheStore> current() const { return overSharedMemory(m_databases->appDb()); }

    std::shared_ptr<const AppDatabaseSource> m_databases;
};

} // namespace

// Bound to the database open now; it does not move to one opened later.
std::shared_ptr<CacheDao> makeCacheDao(const AppDatabaseSource &databases) {
    return std::make_shared<CacheDao>(databases.appDb());
}

std::shared_ptr<DbCacheStore> makeDbCacheStore(const AppDatabaseSource &databases) {
    return std::make_shared<DbCacheStore>(makeCacheDao(databases));
}

// The initializer runs once, on the first call, so the level and its subscription are created
// together and every caller gets the same object.
std::shared_ptr<MemoryCacheStore> sharedCacheMemoryLevel() {
    static const std::shared_ptr<MemoryCacheStore> memory = [] {
        auto level = std::make_shared<MemoryCacheStore>();
        // Lives as long as the process, like the memory level it empties.
        static Subscription onClosed = AppEventBus::on<DatabaseClosedEvent>().listen(
            [weak = std::weak_ptr<MemoryCacheStore>(level)](const std::shared_ptr<const DatabaseClosedEvent> &) {
                // The listener holds the level weakly, so the subscription is not an owner of it.
                if (const auto alive = weak.lock()) alive->clear();
            });
        return level;
    }();
    return memory;
}

std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(const AppDatabaseSource &databases) {
    return overSharedMemory(databases.appDb());
}

std::shared_ptr<CacheStore> makeFollowingCacheStore(std::shared_ptr<const AppDatabaseSource> databases) {
    return std::make_shared<FollowingCacheStore>(std::move(databases));
}

// This overload gives the store a memory level of its own. Its entries are not seen by stores over
// the shared level, and neither followDatabase nor the DatabaseClosedEvent listener empties them.
std::shared_ptr<MultiLevelCacheStore> makeMultilevelCacheStore(std::shared_ptr<AppDatabase> database) {
    return std::make_shared<MultiLevelCacheStore>(
        std::make_shared<MemoryCacheStore>(),
        std::make_shared<DbCacheStore>(std::make_shared<CacheDao>(std::move(database))));
}

} // namespace pdv
