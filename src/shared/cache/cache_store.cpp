/*
 * Keeps cache entries in memory and puts that memory in front of a second store. The two-level
 * store asks memory first and copies what it finds below into it, while writes, invalidations and
 * purges go through both levels in turn. Reads hand back entries whatever their age, so judging
 * the ages is left to the reader.
 */
#include "shared/cache/cache_store.h"

namespace pdv {

QCoro::Task<std::optional<CacheReadResult>> MemoryCacheStore::read(QString key) {
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) co_return std::nullopt;
    std::optional<CacheReadResult> found = *it;
    co_return found;
}

QCoro::Task<> MemoryCacheStore::write(CacheWrite entry) {
    // What is past its hard age is never served again (a read drops it): dropped as others are written, so
    // that keys nobody reads again (a table closed on another terminal) do not pile up over a day.
    const qint64 agora = entry.updatedAtMs;
    // The new entry's write time stands in for the current time. The comparison is strict: an
    // entry written at 1000 with a hard age of 500 survives a write at 1500 and goes at 1501.
    m_entries.removeIf([agora](const QHash<QString, CacheReadResult>::iterator &it) {
        return it->updatedAtMs + it->hardTtlMs < agora;
    });
    m_entries.insert(entry.key, CacheReadResult{entry.json, entry.schemaVersion, entry.updatedAtMs, entry.softTtlMs,
                                                entry.hardTtlMs, entry.meta});
    co_return;
}

QCoro::Task<> MemoryCacheStore::invalidate(QString key) {
    m_entries.remove(key);
    co_return;
}

QCoro::Task<qint64> MemoryCacheStore::purgeExpired(qint64 nowMs) {
    const qint64 removed = m_entries.removeIf([nowMs](const QHash<QString, CacheReadResult>::iterator &it) {
        return it->updatedAtMs + it->hardTtlMs < nowMs;
    });
    co_return removed;
}

MultiLevelCacheStore::MultiLevelCacheStore(std::shared_ptr<MemoryCacheStore> memory, std::shared_ptr<CacheStore> table)
    : m_memory(std::move(memory)), m_table(std::move(table)) {}

QCoro::Task<std::optional<CacheReadResult>> MultiLevelCacheStore::read(QString key) {
    std::optional<CacheReadResult> found = co_await m_memory->read(key);
    if (found) co_return found;
    found = co_await m_table->read(key);
    if (!found) co_return found;
    // The copy keeps the times of the original write, so moving up to memory does not make an
    // entry younger.
    CacheWrite copy{key, found->json, found->schemaVersion, found->updatedAtMs, found->softTtlMs, found->hardTtlMs,
                    found->meta};
    co_await m_memory->write(std::move(copy));
    co_return found;
}

QCoro::Task<> MultiLevelCacheStore::write(CacheWrite entry) {
    CacheWrite inMemory = entry;
    // The meta goes to the table alone; a read that memory answers after this write has none.
    inMemory.meta.reset();
    co_await m_memory->write(std::move(inMemory));
    co_await m_table->write(std::move(entry));
}

QCoro::Task<> MultiLevelCacheStore::invalidate(QString key) {
    co_await m_memory->invalidate(key);
    co_await m_table->invalidate(key);
}

QCoro::Task<qint64> MultiLevelCacheStore::purgeExpired(qint64 nowMs) {
    const qint64 inMemory = co_await m_memory->purgeExpired(nowMs);
    const qint64 inTable = co_await m_table->purgeExpired(nowMs);
    // An entry that expired in both levels counts twice.
    co_return inMemory + inTable;
}

} // namespace pdv
