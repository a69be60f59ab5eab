#pragma once

#include "shared/sql/json_map.h"

#include <QHash>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

/// One cached entry as a store gives it back: the JSON text of a value and the ages by which readers
/// judge it. Each entry carries its own ages.
struct CacheReadResult {
    /// The text of a JSON object.
    QString json;
    qint64 schemaVersion = 1;
    /// When it was written, in UTC milliseconds since the epoch.
    qint64 updatedAtMs = 0;
    qint64 softTtlMs = 0;
    qint64 hardTtlMs = 0;
    std::optional<sql::JsonMap> meta;

    bool operator==(const CacheReadResult &) const = default;
};

/// What a write stores under its key.
struct CacheWrite {
    QString key;
    QString json;
    qint64 schemaVersion = 1;
    qint64 updatedAtMs = 0;
    qint64 softTtlMs = 0;
    qint64 hardTtlMs = 0;
    std::optional<sql::JsonMap> meta;
};

/// A level of the query cache, keyed by cache key.
class CacheStore {
public:
    virtual ~CacheStore() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<CacheReadResult>> read(QString key) = 0;
    /// Replaces any entry under the key.
    [[nodiscard]] virtual QCoro::Task<> write(CacheWrite entry) = 0;
    [[nodiscard]] virtual QCoro::Task<> invalidate(QString key) = 0;
    /// Removes every entry whose write time plus its hard age is less than nowMs (UTC milliseconds);
    /// returns how many it removed.
    [[nodiscard]] virtual QCoro::Task<qint64> purgeExpired(qint64 nowMs) = 0;
};

/// The memory level: a map that lives as long as its store; a write drops the entries past their hard age.
class MemoryCacheStore final : public CacheStore {
public:
    [[nodiscard]] QCoro::Task<std::optional<CacheReadResult>> read(QString key) override;
    [[nodiscard]] QCoro::Task<> write(CacheWrite entry) override;
    [[nodiscard]] QCoro::Task<> invalidate(QString key) override;
    [[nodiscard]] QCoro::Task<qint64> purgeExpired(qint64 nowMs) override;

    [[nodiscard]] qsizetype size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    QHash<QString, CacheReadResult> m_entries;
};

/// A memory level over the table level: reads fill the memory from the table, writes go to memory
/// first so that a read between the two steps already finds the new entry.
class MultiLevelCacheStore final : public CacheStore {
public:
    MultiLevelCacheStore(std::shared_ptr<MemoryCacheStore> memory, std::shared_ptr<CacheStore> table);

    [[nodiscard]] QCoro::Task<std::optional<CacheReadResult>> read(QString key) override;
    [[nodiscard]] QCoro::Task<> write(CacheWrite entry) override;
    [[nodiscard]] QCoro::Task<> invalidate(QString key) override;
    [[nodiscard]] QCoro::Task<qint64> purgeExpired(qint64 nowMs) override;

    [[nodiscard]] MemoryCacheStore &memory() const { return *m_memory; }

private:
    std::shared_ptr<MemoryCacheStore> m_memory;
    std::shared_ptr<CacheStore> m_table;
};

} // namespace pdv
