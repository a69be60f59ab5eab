/*
 * Runs CachedQuery against the two-level store, memory over a database table, with a clock the
 * tests move by hand and a remote they can count, fail or hold open. A watch reads the store,
 * hands cached data to its listener while the entry's age allows, and fetches when the entry is
 * stale, missing or unreadable, or when a refresh is forced. The fixture's queries use one key, so
 * they affect each other through the store and through the fetches in flight, which are shared
 * even across stores. The last tests address the store levels directly.
 */
#include "shared/cache/cached_query.h"

#include "core/shared/cache/make_cache_store.h"
#include "database/local_db/app_database.h"
#include "database/local_db/cache_dao.h"
#include "shared/async/virtual_time.h"
#include "shared/cache/cache_store.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "support/run_task.h"

#include <QFuture>
#include <QPromise>
#include <gtest/gtest.h>
#include <qcorofuture.h>

#include <chrono>

namespace pdv {
namespace {

using namespace std::chrono_literals;

struct Lista {
    QString nome;
    bool operator==(const Lista &) const = default;
};

Lista listaFromJson(const Json &json) { return Lista{json.at("nome").get<QString>()}; }
void listaToJson(const Lista &lista, Json &out) { out = Json{{"nome", lista.nome}}; }

// The remote side of a query: counts its calls, answers with `next` or fails, and can be held open
// until the test releases it.
struct Remote {
    int calls = 0;
    QString next = QStringLiteral("novo");
    bool fail = false;
    std::shared_ptr<QPromise<void>> gate;

    // Takes effect for fetches that start afterwards, since fetchFrom looks at the gate as it
    // begins.
    void hold() {
        gate = std::make_shared<QPromise<void>>();
        gate->start();
    }
    void release() {
        gate->finish();
        gate.reset();
        test::drainEvents();
    }
};

// Counts the call before it waits, so `calls` tells how many fetches have started. `fail` and
// `next` are read after the gate opens, so a test may still set them while the fetch is held. The
// remote is taken by reference and must outlive the task.
QCoro::Task<Lista> fetchFrom(Remote &remote) {
    ++remote.calls;
    if (remote.gate) {
        QFuture<void> open = remote.gate->future();
        co_await open;
    }
    if (remote.fail) throw ConnectionError(QStringLiteral("(GET failed): No Internet connection"));
    Lista value{remote.next};
    co_return value;
}

// What one item said, in a form that compares and prints.
struct Item {
    QString data; // empty: none
    bool fromCache = false;
    bool isStale = false;
    bool hasError = false;
    bool operator==(const Item &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Item &item) {
    return out << "{" << item.data.toStdString() << (item.fromCache ? " cache" : "") << (item.isStale ? " stale" : "")
               << (item.hasError ? " error" : "") << "}";
}

// A real database in memory, the multi-level store over it and a query of hard age 600 s on virtual time.
class CachedQueryTest : public ::testing::Test {
protected:
    CachedQueryTest()
        : db(std::make_shared<AppDatabase>(
              [] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
              time)),
          store(makeMultilevelCacheStore(db)) {}

    // Builds a new query each time: schema version 1, fresh up to 10 s, served up to 600 s. The
    // fetch holds the remote by reference, so one passed in must live as long as the fetch.
    CachedQuery<Lista> query(std::shared_ptr<CacheStore> over = {}, Remote *from = nullptr) {
        Remote &r = from ? *from : remote;
        const CachedQueryOptions options{over ? over : store, QStringLiteral("mesas"), 1, 10s, 600s};
        return CachedQuery<Lista>(
            options, time, [&r] { return fetchFrom(r); }, listaFromJson, listaToJson);
    }

    std::vector<Item> watch(bool forceRefresh = false) {
        std::vector<Item> items;
        test::runTask(query().watch(forceRefresh, [&items](const CachedQueryResult<Lista> &result) {
            items.push_back(Item{result.data ? result.data->nome : QString(), result.fromCache, result.isStale,
                                 result.hasError});
            EXPECT_EQ(result.hasError, result.error != nullptr);
        }));
        return items;
    }

    // Reads the table through the DAO, past the memory level, so it shows what was really stored
    // there.
    std::optional<CacheEntry> row() { return test::runTask(CacheDao(db).getByKey(QStringLiteral("mesas"))); }

    // Writes the table alone, so the store's memory level does not know the entry until a read
    // copies it up. The ages are in milliseconds and match those of query().
    void seedTable(const QString &json, qint64 schemaVersion = 1) {
        test::runTask(CacheDao(db).upsert(
            CacheWrite{QStringLiteral("mesas"), json, schemaVersion, time.nowMs(), 10'000, 600'000, std::nullopt}));
    }

    // The order matters: db is built from time and store from db, and members are built in the
    // order declared here.
    VirtualTime time;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<MultiLevelCacheStore> store;
    Remote remote;
};

struct AgeCase {
    const char *name;
    std::chrono::milliseconds age;
    bool forceRefresh;
    bool fetchFails;
    std::vector<Item> expected;
};

const Item cachedFresh{QStringLiteral("antigo"), true, false, false};
const Item cachedStale{QStringLiteral("antigo"), true, true, false};
const Item staleWithError{QStringLiteral("antigo"), true, true, true};
const Item fetched{QStringLiteral("novo"), false, false, false};
const Item failedFetch{QString(), false, false, true};

// Both ages include their edge: at 10 s the entry still counts as fresh, and at 600 s it is still
// served, with a refresh after it. At 700 s the old value is not shown even when the fetch fails.
TEST_F(CachedQueryTest, servesRefreshesOrFetchesByTheAgeOfTheEntry) {
    const std::vector<AgeCase> cases{
        {"5 s: served as it is", 5s, false, false, {cachedFresh}},
        {"5 s forced: then refreshed", 5s, true, false, {cachedFresh, fetched}},
        {"exactly 10 s: still fresh", 10s, false, false, {cachedFresh}},
        {"30 s: served stale, then refreshed", 30s, false, false, {cachedStale, fetched}},
        {"30 s, refresh fails: cached again with the error", 30s, false, true, {cachedStale, staleWithError}},
        {"exactly 600 s: still served", 600s, false, false, {cachedStale, fetched}},
        {"700 s: fetched first", 700s, false, false, {fetched}},
        {"700 s, fetch fails: no data", 700s, false, true, {failedFetch}},
    };
    for (const AgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 writtenAt = time.nowMs();
        // Each round writes the entry anew at the current time, so the clock can run forward from
        // case to case without the earlier ages adding up.
        test::runTask(query().writeThrough(Lista{QStringLiteral("antigo")}));
        time.setNow(time.now().addMSecs(c.age.count()));
        remote = Remote{};
        remote.fail = c.fetchFails;

        EXPECT_EQ(watch(c.forceRefresh), c.expected);

        // A lone cached item means no fetch. {cachedFresh} gives 0 calls; {cachedStale, fetched}
        // has two items and {failedFetch} starts with one that is not from the cache, so both give
        // 1.
        const bool fetches = c.expected.size() > 1 || c.expected.front().fromCache == false;
        EXPECT_EQ(remote.calls, fetches ? 1 : 0);
        const bool replaced = fetches && !c.fetchFails;
        EXPECT_EQ(row()->jsonValue, replaced ? QStringLiteral(R"({"nome":"novo"})") : QStringLiteral(R"({"nome":"antigo"})"));
        // A failed refresh leaves the write time alone as well as the text, so the entry goes on
        // ageing from its first write.
        EXPECT_EQ(row()->updatedAtMs, replaced ? time.nowMs() : writtenAt);
        EXPECT_EQ(detail::CachedQueryEngine::inFlightCount(), 0);
    }
}

TEST_F(CachedQueryTest, nothingCachedIsFetchedAndStoredWithTheQueryAges) {
    EXPECT_EQ(watch(), std::vector<Item>{fetched});
    const CacheEntry stored = *row();
    EXPECT_EQ(stored, (CacheEntry{QStringLiteral("mesas"), 1, QStringLiteral(R"({"nome":"novo"})"), time.nowMs(), 10'000,
                                  600'000, std::nullopt}));

    // With the entry gone, a failing fetch has nothing to fall back on, and the failure itself
    // must not leave a row.
    test::runTask(store->invalidate(QStringLiteral("mesas")));
    remote.fail = true;
    EXPECT_EQ(watch(), std::vector<Item>{failedFetch});
    EXPECT_FALSE(row().has_value());
}

TEST_F(CachedQueryTest, anEntryOfAnotherSchemaVersionIsDroppedFromBothLevelsAndFetched) {
    seedTable(QStringLiteral(R"({"nome":"v2"})"), 2);
    (void)test::runTask(store->read(QStringLiteral("mesas"))); // now in memory too
    // Holding the fetch opens a window in which the drop can be seen before the new value is
    // stored.
    remote.hold();
    auto watching = query().watch(false, [](const CachedQueryResult<Lista> &) {});
    // While the fetch runs, neither level has the old entry.
    EXPECT_FALSE(row().has_value());
    EXPECT_EQ(store->memory().size(), 0);
    remote.release();
    test::runTask(std::move(watching));
    EXPECT_EQ(row()->schemaVersion, 1);
    EXPECT_EQ(row()->jsonValue, QStringLiteral(R"({"nome":"novo"})"));
}

TEST_F(CachedQueryTest, aCachedTextTheQueryCannotReadIsFetchedAgain) {
    for (const QString &text : {QStringLiteral("{quebrado"), QStringLiteral("[1,2]"), QStringLiteral(R"({"outro":1})")}) {
        SCOPED_TRACE(text.toStdString());
        // A new store has an empty memory level. With the old one, the novo fetched in the round
        // before would answer and the seeded text would not be read.
        store = makeMultilevelCacheStore(db);
        seedTable(text);
        remote = Remote{};
        EXPECT_EQ(watch(), std::vector<Item>{fetched});
        EXPECT_EQ(remote.calls, 1);
        EXPECT_EQ(row()->jsonValue, QStringLiteral(R"({"nome":"novo"})"));
    }
}

TEST_F(CachedQueryTest, aStoreThatCannotBeReadFailsTheWatchBeforeAnyItem) {
    // Nothing is in the memory level yet, so the read has to go to the closed database.
    db->close();
    std::vector<Item> items;
    EXPECT_THROW(test::runTask(query().watch(false, [&items](const CachedQueryResult<Lista> &) { items.push_back({}); })),
                 StateError);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(remote.calls, 0);
}

TEST_F(CachedQueryTest, watchersOfOneKeyShareOneFetchEvenAcrossStores) {
    remote.hold();
    int delivered = 0;
    const auto count = [&delivered](const CachedQueryResult<Lista> &r) { delivered += r.data ? 1 : 0; };
    auto first = query().watch(false, count);
    // The second store has its own memory level, so what the two watchers share is the running
    // fetch: one call, yet both get the data.
    auto second = query(makeMultilevelCacheStore(db)).watch(false, count);
    EXPECT_EQ(detail::CachedQueryEngine::inFlightCount(), 1);
    remote.release();
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    EXPECT_EQ(remote.calls, 1);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(detail::CachedQueryEngine::inFlightCount(), 0);
}

TEST_F(CachedQueryTest, aWatcherThatEndsLateDoesNotDropTheFetchThatFollowedIt) {
    // Two watchers share one fetch; when it ends, the first one's listener starts a forced refresh, which
    // starts a second fetch before the other watcher has resumed.
    remote.hold();
    std::optional<QCoro::Task<>> refresh;
    bool refreshed = false;
    auto first = query().watch(false, [&](const CachedQueryResult<Lista> &) {
        if (refresh) return;
        // A new gate goes in before the forced watch starts, so the second fetch stays open until
        // the release further down.
        remote.hold();
        refresh.emplace(query().watch(true, [&refreshed](const CachedQueryResult<Lista> &r) {
            refreshed = refreshed || !r.fromCache;
        }));
    });
    auto second = query().watch(false, [](const CachedQueryResult<Lista> &) {});
    remote.gate->finish();
    test::drainEvents();
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    ASSERT_TRUE(refresh.has_value());
    EXPECT_EQ(remote.calls, 2);
    // The second fetch is still running and still shared.
    EXPECT_EQ(detail::CachedQueryEngine::inFlightCount(), 1);
    // Joins the fetch in flight even though it forces a refresh, so the count of calls stays at 2.
    auto third = query().watch(true, [](const CachedQueryResult<Lista> &) {});
    EXPECT_EQ(remote.calls, 2);
    remote.release();
    test::runTask(std::move(*refresh));
    test::runTask(std::move(third));
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(detail::CachedQueryEngine::inFlightCount(), 0);
}

TEST_F(CachedQueryTest, aTableHitIsCopiedIntoMemoryAndServedFromThere) {
    seedTable(QStringLiteral(R"({"nome":"antigo"})"));
    // This read finds the row in the table and copies it up. Once the row is deleted below, the
    // second read can be answered by memory alone.
    const auto fromTable = test::runTask(store->read(QStringLiteral("mesas")));
    ASSERT_TRUE(fromTable.has_value());
    (void)test::runTask(db->execute(QStringLiteral("DELETE FROM cache_entries")));
    EXPECT_EQ(test::runTask(store->read(QStringLiteral("mesas"))), fromTable);
    // Another store has its own memory level and finds nothing.
    EXPECT_FALSE(test::runTask(makeMultilevelCacheStore(db)->read(QStringLiteral("mesas"))).has_value());
}

TEST_F(CachedQueryTest, purgeKeepsAnEntryAtExactlyItsHardAgeAndDropsItOneMillisecondLater) {
    test::runTask(query().writeThrough(Lista{QStringLiteral("antigo")}));
    // At `edge` the age equals the hard age, which still counts as within it; dropping needs an
    // age of 600'001 ms.
    const qint64 edge = time.nowMs() + 600'000;
    EXPECT_EQ(test::runTask(store->purgeExpired(edge)), 0);
    EXPECT_EQ(test::runTask(store->purgeExpired(edge + 1)), 2); // memory and table
    EXPECT_FALSE(row().has_value());
    EXPECT_EQ(store->memory().size(), 0);
}

// Keys nobody reads again (a table closed elsewhere) leave the memory level as other entries are written
// after their hard age, as they would at a read; one still within its age stays.
TEST_F(CachedQueryTest, aWriteToTheMemoryLevelDropsTheEntriesPastTheirHardAge) {
    // The level is given no clock: the time of each write serves as now for the other entries it
    // holds.
    MemoryCacheStore memoria;
    const auto escreve = [&](const char *key, qint64 at, qint64 hard) {
        test::runTask(memoria.write(CacheWrite{QString::fromLatin1(key), QStringLiteral("{}"), 1, at, 10, hard, std::nullopt}));
    };
    escreve("mesa-1", 0, 1'000);
    escreve("mesa-2", 500, 1'000);
    escreve("mesas", 1'000, 1'000);
    EXPECT_EQ(memoria.size(), 3) << "mesa-1 is exactly at its hard age";
    // At 1'001 mesa-1 is 1'001 ms old and past its 1'000, while mesa-2, written at 500, is 501 ms
    // old. mesas replaces its own entry, so 3 becomes 2.
    escreve("mesas", 1'001, 1'000);
    EXPECT_EQ(memoria.size(), 2);
    EXPECT_FALSE(test::runTask(memoria.read(QStringLiteral("mesa-1"))).has_value());
    EXPECT_TRUE(test::runTask(memoria.read(QStringLiteral("mesa-2"))).has_value());
}

TEST_F(CachedQueryTest, theTableLevelReadsMetaOnlyWhenItIsAJsonObject) {
    seedTable(QStringLiteral(R"({"nome":"antigo"})"));
    // Read without a memory level above it, so each UPDATE of the row is seen by the next read.
    DbCacheStore table(std::make_shared<CacheDao>(db));
    const struct {
        const char *meta;
        bool readable;
    } cases[] = {{R"({"origem":"servidor"})", true}, {"[1]", false}, {"{x", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meta);
        (void)test::runTask(db->execute(QStringLiteral("UPDATE cache_entries SET meta_json = ?"), {QString::fromUtf8(c.meta)}));
        const auto found = test::runTask(table.read(QStringLiteral("mesas")));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->meta.has_value(), c.readable);
    }
}

} // namespace
} // namespace pdv
