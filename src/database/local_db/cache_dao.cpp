/*
 * Stores cached query results in the cache_entries table and reads them back. DbCacheStore is the
 * cache's interface and holds no state of its own beyond a CacheDao. The DAO turns each call into
 * one statement, run through the shared AppDatabase. Only reading adds work at the store level:
 * the row becomes a CacheReadResult and its metadata text is parsed.
 */
#include "database/local_db/cache_dao.h"

#include "database/local_db/app_database.h"

namespace pdv {

CacheDao::CacheDao(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

QCoro::Task<std::optional<CacheEntry>> CacheDao::getByKey(QString key) const {
    return m_db->run([&](sql::Connection &c) -> std::optional<CacheEntry> {
        // The column name is quoted because KEY is an SQL keyword.
        const auto rows = m_db->cacheEntries().select(c, QStringLiteral("WHERE \"key\" = ? LIMIT 1"), {key});
        if (rows.empty()) return std::nullopt;
        return rows.front();
    });
}

QCoro::Task<> CacheDao::upsert(CacheWrite entry) const {
    return m_db->run([&](sql::Connection &c) {
        // Each column but rowid is set, so a conflict on the key leaves nothing of the older entry
        // behind.
        CacheEntriesCompanion row;
        row.key = entry.key;
        row.schemaVersion = entry.schemaVersion;
        row.jsonValue = entry.json;
        row.updatedAtMs = entry.updatedAtMs;
        row.softTtlMs = entry.softTtlMs;
        row.hardTtlMs = entry.hardTtlMs;
        // Missing metadata is written as an explicit null. Leaving the member absent would drop
        // the column from the update and keep the older entry's metadata beside the new JSON.
        row.metaJson = entry.meta ? std::optional<QString>(entry.meta->toText()) : std::nullopt;
        m_db->cacheEntries().insertOnConflictUpdate(c, row);
    });
}

QCoro::Task<qint64> CacheDao::deleteByKey(QString key) const {
    return m_db->run(
        [&](sql::Connection &c) { return m_db->cacheEntries().deleteWhere(c, QStringLiteral("\"key\" = ?"), {key}); });
}

QCoro::Task<qint64> CacheDao::purgeExpired(qint64 nowMs) const {
    return m_db->run([&](sql::Connection &c) {
        // The comparison is strict: a row updated at 1000 with a hard TTL of 500 survives a purge
        // at 1500 and goes at 1501. The soft TTL plays no part.
        return m_db->cacheEntries().deleteWhere(c, QStringLiteral("updated_at_ms + hard_ttl_ms < ?"), {nowMs});
    });
}

DbCacheStore::DbCacheStore(std::shared_ptr<CacheDao> dao) : m_dao(std::move(dao)) {}

QCoro::Task<std::optional<CacheReadResult>> DbCacheStore::read(QString key) {
    const std::optional<CacheEntry> row = co_await m_dao->getByKey(key);
    if (!row) co_return std::nullopt;
    // No age check happens here: an entry past its hard TTL is still returned until a purge
    // deletes it, and the caller gets the times to judge by.
    std::optional<CacheReadResult> found =
        CacheReadResult{row->jsonValue, row->schemaVersion, row->updatedAtMs, row->softTtlMs, row->hardTtlMs, {}};
    if (row->metaJson && !row->metaJson->isEmpty()) {
        try {
            found->meta = sql::JsonMap::fromText(*row->metaJson);
        } catch (const std::exception &) {
            // Metadata is advisory: an unreadable one is left out.
        }
    }
    co_return found;
}

QCoro::Task<> DbCacheStore::write(CacheWrite entry) { return m_dao->upsert(std::move(entry)); }

QCoro::Task<> DbCacheStore::invalidate(QString key) {
    // Awaited rather than returned, because the interface has no place for the deleted-row count.
    co_await m_dao->deleteByKey(std::move(key));
}

QCoro::Task<qint64> DbCacheStore::purgeExpired(qint64 nowMs) { return m_dao->purgeExpired(nowMs); }

} // namespace pdv
