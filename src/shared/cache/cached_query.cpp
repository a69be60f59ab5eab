/*
 * Serves a query from the cache and refreshes it by fetching. A watch reads the store, emits a
 * usable cached value at once, and fetches when there is none, when it is stale or when forced.
 * Watchers of one key join a single fetch through a process-wide table; that fetch stores its
 * value before handing it to them. Values travel with their type erased, so queries that share a
 * key must agree on the type behind it.
 */
#include "shared/cache/cached_query.h"

#include "shared/async/clock.h"
#include "shared/async/detach.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <qcorofuture.h>

namespace pdv::detail {

// What one query needs to run. The coroutines hold it by shared pointer, so they can outlast the
// engine that started them.
struct CachedQueryEngine::Shared {
    CachedQueryOptions options;
    // Held by reference: the clock must outlive every watch, fetch and write of the query.
    const Clock &clock;
    Fetch fetch;
    Decode decode;
    Encode encode;
};

namespace {

using Value = std::shared_ptr<const void>;

// The fetch running for a key, shared by every watcher of that key whatever its query.
struct InFlight {
    // Tells this fetch from a later one for the same key.
    quint64 id = 0;
    QFuture<Value> future;
};

// The table has no lock, so everything that touches it must run on one thread.
QHash<QString, InFlight> &inFlight() {
    static QHash<QString, InFlight> running;
    return running;
}

quint64 nextInFlightId() {
    static quint64 last = 0;
    return ++last;
}

// The write time is read here, after the fetch, so the ages count from when the value is stored
// and not from when it was asked for.
QCoro::Task<> storeValue(std::shared_ptr<const CachedQueryEngine::Shared> shared, Value value) {
    Json json;
    shared->encode(value.get(), json);
    const CachedQueryOptions &options = shared->options;
    CacheWrite entry{options.key,
                     QString::fromStdString(json.dump()),
                     options.schemaVersion,
                     shared->clock.nowMs(),
                     qint64(options.softTtl.count()),
                     qint64(options.hardTtl.count()),
                     std::nullopt};
    co_await options.store->write(std::move(entry));
}

QCoro::Task<> fetchAndStore(std::shared_ptr<const CachedQueryEngine::Shared> shared,
                            std::shared_ptr<QPromise<Value>> promise) {
    std::exception_ptr failure;
    try {
        QCoro::Task<Value> fetching = shared->fetch();
        Value value = co_await std::move(fetching);
        // Stored before the result is published, so watchers resume with the entry already
        // written. A failure to encode or write therefore reaches them as a failure of the fetch.
        co_await storeValue(shared, value);
        promise->addResult(value);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) promise->setException(failure);
    promise->finish();
}

// Joins the fetch running for the key, or starts one.
InFlight joinOrStart(const std::shared_ptr<const CachedQueryEngine::Shared> &shared) {
    auto &running = inFlight();
    const QString &key = shared->options.key;
    if (const auto it = running.constFind(key); it != running.constEnd()) return *it;
    auto promise = std::make_shared<QPromise<Value>>();
    promise->start();
    InFlight started{nextInFlightId(), promise->future()};
    // Registered before the fetch starts, because detach() runs it up to its first suspension and
    // a watcher starting meanwhile must find it.
    running.insert(key, started);
    detach(fetchAndStore(shared, std::move(promise)), QStringLiteral("CACHED QUERY"));
    return started;
}

// A watcher whose wait has ended drops the key, unless a later fetch has taken its place.
void release(const QString &key, quint64 id) {
    auto &running = inFlight();
    // With two watchers on fetch 7, the first to resume removes it. If fetch 8 is registered
    // before the second resumes, the ids differ and 8 stays.
    if (const auto it = running.constFind(key); it != running.constEnd() && it->id == id) running.remove(key);
}

struct Awaited {
    Value value;
    std::exception_ptr failure;
};

// Returns a failure as a value instead of throwing it, so the key is released on both outcomes and
// the caller can still emit something.
QCoro::Task<Awaited> awaitFetch(std::shared_ptr<const CachedQueryEngine::Shared> shared) {
    const InFlight joined = joinOrStart(shared);
    Awaited out;
    try {
        QFuture<Value> future = joined.future;
        out.value = co_await future;
    } catch (...) {
        out.failure = std::current_exception();
    }
    release(shared->options.key, joined.id);
    co_return out;
}

// The cached value, or null when the text is not an object that the query can read: such an entry is
// fetched again like a miss.
Value decodeCached(const CachedQueryEngine::Shared &shared, const QString &text) {
    const Json json = parseOutsideJson(text.toStdString());
    if (json.is_object()) {
        try {
            return shared.decode(json);
        } catch (const std::exception &error) {
            LogService::w(QStringLiteral("(CACHE): cached value of ") + shared.options.key +
                          QStringLiteral(" unreadable, fetching again: ") + QString::fromUtf8(error.what()));
            return {};
        }
    }
    LogService::w(QStringLiteral("(CACHE): cached value of ") + shared.options.key +
                  QStringLiteral(" is not a JSON object, fetching again"));
    return {};
}

QCoro::Task<> watchEntry(std::shared_ptr<const CachedQueryEngine::Shared> shared, bool forceRefresh,
                         CachedQueryEngine::Emit emit) {
    const CachedQueryOptions &options = shared->options;
    // Read before the store is awaited, so a slow read does not age the entry.
    const qint64 now = shared->clock.nowMs();
    const std::optional<CacheReadResult> entry = co_await options.store->read(options.key);

    Value cached;
    bool stale = false;
    // An entry of another schema version is removed without being decoded, and the watch goes on
    // as a miss.
    if (entry && entry->schemaVersion != options.schemaVersion) {
        co_await options.store->invalidate(options.key);
    } else if (entry) {
        // For an entry written at 1000 with a soft age of 200 and a hard age of 500: fresh up to
        // 1200, stale from 1201, and from 1501 not used at all.
        const bool hardExpired = entry->updatedAtMs + entry->hardTtlMs < now;
        stale = entry->updatedAtMs + entry->softTtlMs < now;
        if (!hardExpired) cached = decodeCached(*shared, entry->json);
    }

    if (!cached) {
        const Awaited fetched = co_await awaitFetch(shared);
        if (fetched.failure) {
            // The flags say, in order, that the value came from the cache, that it is stale, and
            // that the fetch failed. Here there is no value to fall back on.
            emit(ErasedCacheItem{{}, false, false, true, fetched.failure});
        } else {
            emit(ErasedCacheItem{fetched.value, false, false, false, {}});
        }
        co_return;
    }

    emit(ErasedCacheItem{cached, true, stale, false, {}});
    // A fresh entry ends the watch after one item; otherwise a second item follows with the
    // outcome of the fetch.
    if (!forceRefresh && !stale) co_return;

    const Awaited refreshed = co_await awaitFetch(shared);
    if (refreshed.failure) {
        // A failed refresh repeats the cached value marked stale, even when it was fresh and the
        // refresh was forced.
        emit(ErasedCacheItem{cached, true, true, true, refreshed.failure});
    } else {
        emit(ErasedCacheItem{refreshed.value, false, false, false, {}});
    }
}

} // namespace

CachedQueryEngine::CachedQueryEngine(CachedQueryOptions options, const Clock &clock, Fetch fetch, Decode decode,
                                     Encode encode)
    : m_shared(std::make_shared<const Shared>(
          Shared{std::move(options), clock, std::move(fetch), std::move(decode), std::move(encode)})) {}

QCoro::Task<> CachedQueryEngine::watch(bool forceRefresh, Emit emit) const {
    return watchEntry(m_shared, forceRefresh, std::move(emit));
}

// Stores a value the caller already has, without fetching or emitting anything to watchers.
QCoro::Task<> CachedQueryEngine::writeThrough(std::shared_ptr<const void> value) const {
    return storeValue(m_shared, std::move(value));
}

// Counts keys in the table, including one whose fetch has ended but whose watchers have not
// resumed yet.
int CachedQueryEngine::inFlightCount() { return int(inFlight().size()); }

} // namespace pdv::detail
