#pragma once

#include "database/local_db/schema/cache.h"
#include "shared/cache/cache_store.h"

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class AppDatabase;

/// The statements of the query cache over cache_entries.
class CacheDao {
public:
    explicit CacheDao(std::shared_ptr<AppDatabase> database);

    [[nodiscard]] QCoro::Task<std::optional<CacheEntry>> getByKey(QString key) const;
    /// Inserts the row, or replaces every column of the row with the same key.
    [[nodiscard]] QCoro::Task<> upsert(CacheWrite entry) const;
    [[nodiscard]] QCoro::Task<qint64> deleteByKey(QString key) const;
    /// Deletes the rows whose updated_at_ms + hard_ttl_ms is less than nowMs; returns how many.
    [[nodiscard]] QCoro::Task<qint64> purgeExpired(qint64 nowMs) const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

/// The table level of the query cache: survives restarts.
class DbCacheStore final : public CacheStore {
public:
    explicit DbCacheStore(std::shared_ptr<CacheDao> dao);

    /// A meta_json that is not the text of a JSON object gives no meta; it is never an error.
    [[nodiscard]] QCoro::Task<std::optional<CacheReadResult>> read(QString key) override;
    [[nodiscard]] QCoro::Task<> write(CacheWrite entry) override;
    [[nodiscard]] QCoro::Task<> invalidate(QString key) override;
    [[nodiscard]] QCoro::Task<qint64> purgeExpired(qint64 nowMs) override;

private:
    std::shared_ptr<CacheDao> m_dao;
};

} // namespace pdv
