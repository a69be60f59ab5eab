#include "database/local_db/schema/cache.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<CacheEntry, CacheEntriesCompanion>> describeCacheEntriesTable() {
    sql::TableDescription<CacheEntry, CacheEntriesCompanion> d;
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
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("cache_entries"), QStringLiteral("CacheEntry"),
                   QStringLiteral("CacheEntriesCompanion"), {QStringLiteral("key")});
}

} // namespace

CacheEntriesTable::CacheEntriesTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              static const auto description = describeCacheEntriesTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
