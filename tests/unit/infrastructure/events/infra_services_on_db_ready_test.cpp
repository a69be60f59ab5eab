/*
 * Tests the listener that purges expired cache entries whenever a database becomes ready. The
 * listener takes the current database from the source and gets a cache store for it from a
 * factory, which counts its calls here. That count shows when a store is reused and when a
 * different database needs a new one. One test calls the listener directly and swaps databases;
 * the other goes through the event bus and registers the listener twice. The virtual clock stands
 * still, so expiry is decided to the millisecond.
 */
#include "infrastructure/events/listenners/infra_services_on_db_ready.h"

#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/make_cache_store.h"
#include "database/events/database_events.h"
#include "database/local_db/app_database.h"
#include "database/local_db/cache_dao.h"
#include "shared/async/virtual_time.h"
#include "shared/cache/cache_store.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// A database service whose database the test opens, closes and replaces, as logout does.
class SwitchableDatabaseSource final : public AppDatabaseSource {
public:
    std::shared_ptr<AppDatabase> db;
    [[nodiscard]] bool isInitialized() const override { return db != nullptr; }
    [[nodiscard]] std::shared_ptr<AppDatabase> appDb() const override {
        if (!db) throw StateError(QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
        return db;
    }
};

struct World {
    QTemporaryDir dir;
    VirtualTime time;
    std::shared_ptr<SwitchableDatabaseSource> source = std::make_shared<SwitchableDatabaseSource>();
    int storesMade = 0;
    // Uses the source, the clock and, through the captured this, the counter and the factory's
    // owner, so those are declared before it and a World must stay where it was built.
    std::shared_ptr<InfraServicesOnDbReady> listener = std::make_shared<InfraServicesOnDbReady>(
        source, time, [this](std::shared_ptr<AppDatabase> database) -> std::shared_ptr<CacheStore> {
            ++storesMade;
            return makeMultilevelCacheStore(std::move(database));
        });

    std::shared_ptr<AppDatabase> open(const QString &name) {
        return std::make_shared<AppDatabase>(sql::Database::fileFactory(dir.filePath(name)), time);
    }
    // One entry that expires at now and one that expired a millisecond before.
    void seed(AppDatabase &db) {
        // The caller already owns the database, so the empty deleter keeps this temporary pointer
        // from destroying it.
        const CacheDao dao(std::shared_ptr<AppDatabase>(&db, [](AppDatabase *) {}));
        const qint64 now = time.nowMs();
        // Written 600,000 ms ago with a life of 600,000 ms, this entry reaches its end exactly now
        // and is still kept. The next one, written 600,001 ms ago, ended at now - 1 and is purged.
        test::runTask(dao.upsert(CacheWrite{QStringLiteral("no-limite"), QStringLiteral("{}"), 1, now - 600'000, 10'000,
                                            600'000, std::nullopt}));
        test::runTask(dao.upsert(CacheWrite{QStringLiteral("vencida"), QStringLiteral("{}"), 1, now - 600'001, 10'000,
                                            600'000, std::nullopt}));
    }
    static QStringList keys(AppDatabase &db) {
        QStringList out;
        for (const auto &row : test::runTask(db.select(QStringLiteral("SELECT key FROM cache_entries ORDER BY key")))) {
            out << row.at(0).toText();
        }
        return out;
    }
};

TEST(InfraServicesOnDbReady, purgesTheExpiredEntriesOfTheDatabaseOpenAtEachReadyEvent) {
    World w;
    test::runTask(w.listener->handle()); // no database yet: logged, not thrown
    EXPECT_EQ(w.storesMade, 0);

    w.source->db = w.open(QStringLiteral("app.db"));
    w.seed(*w.source->db);
    test::runTask(w.listener->handle());
    EXPECT_EQ(World::keys(*w.source->db), QStringList{QStringLiteral("no-limite")});
    test::runTask(w.listener->handle());
    EXPECT_EQ(w.storesMade, 1); // the same database keeps its store

    // Logout closes the database, deletes the file and opens a new one.
    w.source->db->close();
    // A different database object on another file: the store made for the closed one can't serve
    // it, so the count rises to 2.
    w.source->db = w.open(QStringLiteral("app-2.db"));
    w.seed(*w.source->db);
    test::runTask(w.listener->handle());
    EXPECT_EQ(World::keys(*w.source->db), QStringList{QStringLiteral("no-limite")});
    EXPECT_EQ(w.storesMade, 2);
}

TEST(InfraServicesOnDbReady, listensOnceForTheWholeProcess) {
    static World w; // the subscription outlives the test
    w.source->db = w.open(QStringLiteral("app.db"));
    InfraServicesOnDbReady::listen(w.listener);
    InfraServicesOnDbReady::listen(w.listener);
    w.seed(*w.source->db);
    AppEventBus::emit(DatabaseReadyEvent());
    test::drainEvents();
    EXPECT_EQ(World::keys(*w.source->db), QStringList{QStringLiteral("no-limite")});
    AppEventBus::emit(DatabaseReadyEvent());
    test::drainEvents();
    // Two ready events and two calls to listen still give one store, because the database object
    // is the same throughout.
    EXPECT_EQ(w.storesMade, 1);
}

} // namespace
} // namespace pdv
