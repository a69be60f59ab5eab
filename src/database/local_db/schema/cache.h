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

/// The columns of cache_entries, in column order: a column is its member above and its line here.
template <class Description>
void describeCacheEntriesColumns(Description &d) {
    using R = CacheEntry;
    using C = CacheEntriesCompanion;
    d.column(QStringLiteral("key"), QStringLiteral("key"), &R::key, &C::key);
    d.column(QStringLiteral("schema_version"), QStringLiteral("schemaVersion"), &R::schemaVersion, &C::schemaVersion)
        .defaultLiteral = QStringLiteral("1");
    d.column(QStringLiteral("json_value"), QStringLiteral("jsonValue"), &R::jsonValue, &C::jsonValue);
    d.column(QStringLiteral("updated_at_ms"), QStringLiteral("updatedAtMs"), &R::updatedAtMs, &C::updatedAtMs);
    d.column(QStringLiteral("soft_ttl_ms"), QStringLiteral("softTtlMs"), &R::softTtlMs, &C::softTtlMs);
    d.column(QStringLiteral("hard_ttl_ms"), QStringLiteral("hardTtlMs"), &R::hardTtlMs, &C::hardTtlMs);
    d.column(QStringLiteral("meta_json"), QStringLiteral("metaJson"), &R::metaJson, &C::metaJson);
}

/// The table level of the query cache.
class CacheEntriesTable : public sql::Table<CacheEntry, CacheEntriesCompanion> {
public:
    explicit CacheEntriesTable(sql::Database *database, QString alias = {});
    [[nodiscard]] CacheEntriesTable createAlias(QString alias) const {
        return CacheEntriesTable(database(), std::move(alias));
    }
};

} // namespace pdv
