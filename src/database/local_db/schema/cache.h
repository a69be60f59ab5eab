#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One cached query result, by cache key.
struct CacheEntry {
    QString key;
    qint64 schemaVersion = 0;
    QString jsonValue;
    qint64 updatedAtMs = 0;
    qint64 softTtlMs = 0;
    qint64 hardTtlMs = 0;
    std::optional<QString> metaJson;

    bool operator==(const CacheEntry &) const = default;
};

/// The values of an insert into or update of cache_entries; absent values are left out.
struct CacheEntriesCompanion {
    sql::Value<QString> key;
    sql::Value<qint64> schemaVersion;
    sql::Value<QString> jsonValue;
    sql::Value<qint64> updatedAtMs;
    sql::Value<qint64> softTtlMs;
    sql::Value<qint64> hardTtlMs;
    sql::Value<std::optional<QString>> metaJson;
    sql::Value<qint64> rowid;
    bool operator==(const CacheEntriesCompanion &) const = default;
};

/// The table level of the query cache.
class CacheEntriesTable : public sql::Table<CacheEntry, CacheEntriesCompanion> {
public:
    explicit CacheEntriesTable(sql::Database *database, QString alias = {});
    [[nodiscard]] CacheEntriesTable createAlias(QString alias) const {
        return CacheEntriesTable(database(), std::move(alias));
    }
};

} // namespace pdv
