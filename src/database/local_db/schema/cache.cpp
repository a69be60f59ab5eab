/*
 * Builds the runtime description of cache_entries from the column list in the header and gives the
 * same one to each CacheEntriesTable, aliased or not.
 */
#include "database/local_db/schema/cache.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<CacheEntry, CacheEntriesCompanion>> describeCacheEntriesTable() {
    sql::TableDescription<CacheEntry, CacheEntriesCompanion> d;
    using C = CacheEntriesCompanion;
    describeCacheEntriesColumns(d);
    // The rowid is bound on the companion only, so a CacheEntry read back does not carry it.
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("cache_entries"), QStringLiteral("CacheEntry"),
                   QStringLiteral("CacheEntriesCompanion"), {QStringLiteral("key")});
}

} // namespace

CacheEntriesTable::CacheEntriesTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Built by the first table constructed; later ones copy the shared pointer.
              static const auto description = describeCacheEntriesTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
