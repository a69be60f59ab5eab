#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class CacheStore;
class Clock;

/// One item of a cached query's watch.
template <class T>
struct CachedQueryResult {
    std::optional<T> data;
    bool fromCache = false;
    bool isStale = false;
    bool hasError = false;
    /// The failure of the fetch when hasError.
    std::exception_ptr error;
};

/// What a query is: its store, key, version of its JSON form and the two ages.
struct CachedQueryOptions {
    std::shared_ptr<CacheStore> store;
    QString key;
    qint64 schemaVersion = 1;
    std::chrono::milliseconds softTtl{10'000};
    std::chrono::milliseconds hardTtl{0};
};

namespace detail {

/// An item with its value type erased; `data` holds a T.
struct ErasedCacheItem {
    std::shared_ptr<const void> data;
    bool fromCache = false;
    bool isStale = false;
    bool hasError = false;
    std::exception_ptr error;
};

/// The watch and write-through of every cached query, whatever its value type. One fetch per key runs
/// at a time across all queries: every watcher of a key joins the fetch already running for it.
class CachedQueryEngine {
public:
    using Fetch = std::function<QCoro::Task<std::shared_ptr<const void>>()>;
    /// Turns a JSON object into a value; throws when it can't.
    using Decode = std::function<std::shared_ptr<const void>(const Json &)>;
    using Encode = std::function<void(const void *value, Json &out)>;
    using Emit = std::function<void(ErasedCacheItem)>;
    /// The query's parts, shared with the work it starts.
    struct Shared;

    CachedQueryEngine(CachedQueryOptions options, const Clock &clock, Fetch fetch, Decode decode, Encode encode);

    [[nodiscard]] QCoro::Task<> watch(bool forceRefresh, Emit emit) const;
    [[nodiscard]] QCoro::Task<> writeThrough(std::shared_ptr<const void> value) const;
    /// How many keys have a fetch running now (all queries together).
    [[nodiscard]] static int inFlightCount();

private:
    std::shared_ptr<const Shared> m_shared;
};

} // namespace detail

/// A keyed remote query backed by the query cache: a value younger than its soft age is served as it
/// is; an older one is served and then refreshed (a second item); past its hard age, with nothing
/// usable cached, or under another version of the JSON form, the value is fetched first.
template <class T>
class CachedQuery {
public:
    using Fetch = std::function<QCoro::Task<T>()>;
    /// Throws when the object is not a T.
    using FromJson = std::function<T(const Json &)>;
    using ToJson = std::function<void(const T &, Json &out)>;
    using Listener = std::function<void(const CachedQueryResult<T> &)>;

    CachedQuery(CachedQueryOptions options, const Clock &clock, Fetch fetch, FromJson fromJson, ToJson toJson)
        : m_engine(std::move(options), clock, erase(std::move(fetch)),
                   [fromJson = std::move(fromJson)](const Json &json) -> std::shared_ptr<const void> {
                       return std::make_shared<const T>(fromJson(json));
                   },
                   [toJson = std::move(toJson)](const void *value, Json &out) {
                       toJson(*static_cast<const T *>(value), out);
                   }) {}

    /// Gives one or two items to listener, then ends. Fails, before any item, when the store can't be
    /// read; a failed fetch is an item with hasError.
    [[nodiscard]] QCoro::Task<> watch(bool forceRefresh, Listener listener) const {
        return m_engine.watch(forceRefresh, [listener = std::move(listener)](detail::ErasedCacheItem item) {
            CachedQueryResult<T> result;
            if (item.data) result.data = *static_cast<const T *>(item.data.get());
            result.fromCache = item.fromCache;
            result.isStale = item.isStale;
            result.hasError = item.hasError;
            result.error = std::move(item.error);
            listener(result);
        });
    }

    /// Stores value as the key's fresh entry.
    [[nodiscard]] QCoro::Task<> writeThrough(T value) const {
        return m_engine.writeThrough(std::make_shared<const T>(std::move(value)));
    }

private:
    static QCoro::Task<std::shared_ptr<const void>> fetchErased(Fetch fetch) {
        QCoro::Task<T> running = fetch();
        T value = co_await std::move(running);
        std::shared_ptr<const void> erased = std::make_shared<const T>(std::move(value));
        co_return erased;
    }
    static detail::CachedQueryEngine::Fetch erase(Fetch fetch) {
        return [fetch = std::move(fetch)] { return fetchErased(fetch); };
    }

    detail::CachedQueryEngine m_engine;
};

} // namespace pdv
