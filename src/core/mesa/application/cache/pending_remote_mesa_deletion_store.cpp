/*
 * Keeps, for each company, a list of tables marked for deletion as one JSON entry in the cache
 * store. Every public operation takes the key's lock, then calls read, which discards an outdated
 * entry, decodes the rest and drops marks that are too old. Marking and unmarking then change the
 * list and write it back under the same lock, while the queries go through readCurrent and work on
 * the returned copy. The private read and write take no lock, so their caller must hold it.
 */
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"

#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "shared/async/async_key_lock.h"
#include "shared/async/clock.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"

#include <QtNumeric>

#include <cmath>

namespace pdv {

namespace {

// The text form of a scalar; nothing for null, a list or an object.
std::optional<QString> textOf(const Json *value) {
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<QString>();
    // An id stored as a number or boolean is still usable: 42 reads as "42" and true as "true".
    if (value->is_number() || value->is_boolean()) return QString::fromStdString(value->dump());
    return std::nullopt;
}

// An integer, any other number cut toward zero, or a text holding an integer.
std::optional<qint64> millisOf(const Json *value) {
    if (!value) return std::nullopt;
    if (const std::optional<qint64> whole = jsonInteger(*value)) return whole;
    if (!value->is_number_float()) return std::nullopt;
    // Cutting comes before the range check: 1500.9 gives 1500 and -1.9 gives -1.
    const double real = std::trunc(value->get<double>());
    // Both bounds are exact doubles; anything outside (or NaN) would not fit.
    if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0)) return std::nullopt;
    return qint64(real);
}

std::optional<PendingRemoteMesaDeletionEntry> entryOf(const Json &element) {
    if (!element.is_object()) return std::nullopt;
    // A missing member becomes a null pointer, which textOf and millisOf treat like a value they
    // can't read.
    const auto member = [&element](const char *key) -> const Json * {
        const auto it = element.find(key);
        return it == element.end() ? nullptr : &*it;
    };
    const std::optional<QString> mesaId = textOf(member("mesaId"));
    const std::optional<QString> empresaId = textOf(member("empresaId"));
    const std::optional<QString> terminalId = textOf(member("terminalId"));
    const std::optional<qint64> markedAtMs = millisOf(member("markedAtMs"));
    // These four are required, and one unreadable field drops the element. An empty text still
    // counts as present.
    if (!mesaId || !empresaId || !terminalId || !markedAtMs) return std::nullopt;
    std::optional<QString> source = textOf(member("source"));
    // An empty source becomes none, matching toJson, which leaves it out.
    if (source && source->isEmpty()) source.reset();
    return PendingRemoteMesaDeletionEntry{*mesaId, *empresaId, *terminalId, *markedAtMs, std::move(source)};
}

// Whether the mark is more than the soft age before now; a sum past the range of 64 bits counts as old.
bool markTooOld(qint64 markedAtMs, qint64 nowMs) {
    qint64 age = 0;
    // The subtraction overflows upward only for a negative mark, which is then old; with a
    // positive mark it overflows downward, meaning a mark far in the future, which is kept.
    if (qSubOverflow(nowMs, markedAtMs, &age)) return markedAtMs < 0;
    // A mark made at 0 is kept when now is 2592000000 and dropped one millisecond later. A mark
    // later than now has a negative age and is kept.
    return age > qint64(mesa_cache::kPendingSoftTtl.count());
}

// Whether the entry was written within its own hard age of now.
bool withinHardAge(const CacheReadResult &entry, qint64 nowMs) {
    qint64 limit = 0;
    // With a positive age limit the sum overflowed upward, so the end lies beyond any time and the
    // entry is live; with a negative one it lies before any time.
    if (qAddOverflow(entry.updatedAtMs, entry.hardTtlMs, &limit)) return entry.hardTtlMs > 0;
    // The last millisecond counts as live: an entry written at 0 with a limit of 3888000000 is
    // dropped from 3888000001 on.
    return limit >= nowMs;
}

} // namespace

PendingRemoteMesaDeletionStore::PendingRemoteMesaDeletionStore(std::shared_ptr<CacheStore> store, const Clock &clock,
                                                               Accessor empresaId, Accessor terminalId)
    : m_store(std::move(store)), m_clock(clock), m_empresaId(std::move(empresaId)), m_terminalId(std::move(terminalId)) {}

PendingRemoteMesaDeletionStore::Entries PendingRemoteMesaDeletionStore::fromJson(const Json &json) {
    if (!json.is_object()) {
        throw sql::RowMappingError(QStringLiteral("Lista de mesas pendentes de exclusão inválida: não é um objeto JSON"));
    }
    Entries entries;
    const auto items = json.find("items");
    if (items == json.end() || !items->is_array()) return entries;
    for (const Json &element : *items) {
        if (std::optional<PendingRemoteMesaDeletionEntry> entry = entryOf(element)) entries.push_back(std::move(*entry));
    }
    return entries;
}

Json PendingRemoteMesaDeletionStore::toJson(const Entries &entries) {
    Json items = Json::array();
    for (const PendingRemoteMesaDeletionEntry &entry : entries) {
        Json item = Json::object();
        item["mesaId"] = entry.mesaId;
        item["empresaId"] = entry.empresaId;
        item["terminalId"] = entry.terminalId;
        item["markedAtMs"] = entry.markedAtMs;
        if (entry.source && !entry.source->isEmpty()) item["source"] = *entry.source;
        items.push_back(std::move(item));
    }
    Json json = Json::object();
    json["items"] = std::move(items);
    return json;
}

QCoro::Task<PendingRemoteMesaDeletionStore::Entries> PendingRemoteMesaDeletionStore::read(QString key,
                                                                                         qint64 nowMs) const {
    Entries entries;
    const std::optional<CacheReadResult> stored = co_await m_store->read(key);
    if (!stored) co_return entries;
    // Both checks come before parsing, so an outdated entry is removed even if its text could no
    // longer be decoded.
    if (stored->schemaVersion != mesa_cache::kSchemaVersion || !withinHardAge(*stored, nowMs)) {
        co_await m_store->invalidate(key);
        co_return entries;
    }
    entries = fromJson(parseOutsideJson(stored->json.toStdString()));
    const auto dropped = std::erase_if(entries, [nowMs](const PendingRemoteMesaDeletionEntry &entry) {
        return markTooOld(entry.markedAtMs, nowMs);
    });
    // Writing also renews the entry's time, so its hard age starts again from nowMs. When no mark
    // was dropped the entry keeps its old time, and reading alone does not prolong it.
    if (dropped > 0) co_await write(key, entries, nowMs);
    co_return entries;
}

// The entries are turned into text before the first suspension, so the reference is not used after
// it.
QCoro::Task<> PendingRemoteMesaDeletionStore::write(QString key, const Entries &entries, qint64 nowMs) const {
    CacheWrite entry{std::move(key),
                     QString::fromStdString(toJson(entries).dump()),
                     mesa_cache::kSchemaVersion,
                     nowMs,
                     qint64(mesa_cache::kPendingSoftTtl.count()),
                     qint64(mesa_cache::kPendingHardTtl.count()),
                     std::nullopt};
    co_await m_store->write(std::move(entry));
}

QCoro::Task<PendingRemoteMesaDeletionStore::Entries> PendingRemoteMesaDeletionStore::readCurrent() const {
    const QString key = mesa_cache::pendingDeleteKey(m_empresaId());
    // Queries need the lock too, because read may invalidate the entry or write it back.
    const AsyncKeyLock::Guard guard = co_await mesa_cache::keyLock().lock(key);
    Entries entries = co_await read(key, m_clock.nowMs());
    co_return entries;
}

QCoro::Task<> PendingRemoteMesaDeletionStore::markPendingDeletion(QString mesaId, QString source,
                                                                  std::optional<QString> empresaId,
                                                                  std::optional<QString> terminalId) const {
    // The company given here also chooses the key. A mark made for a company other than the
    // current one is not seen by contains, the lists or unmarkPendingDeletion, which use the
    // current company's key.
    const QString empresa = empresaId ? *empresaId : m_empresaId();
    const QString terminal = terminalId ? *terminalId : m_terminalId();
    const qint64 now = m_clock.nowMs();
    const QString key = mesa_cache::pendingDeleteKey(empresa);
    // Read, change and write as one step: a mark made meanwhile by another object is never dropped.
    const AsyncKeyLock::Guard guard = co_await mesa_cache::keyLock().lock(key);
    Entries entries = co_await read(key, now);
    // Removing the earlier mark first keeps at most one entry for the table, and the append below
    // leaves the list in order of last marking.
    std::erase_if(entries, [&mesaId](const PendingRemoteMesaDeletionEntry &entry) { return entry.mesaId == mesaId; });
    std::optional<QString> from;
    if (!source.isEmpty()) from = source;
    entries.push_back(PendingRemoteMesaDeletionEntry{mesaId, empresa, terminal, now, std::move(from)});
    co_await write(key, entries, now);
}

QCoro::Task<> PendingRemoteMesaDeletionStore::unmarkPendingDeletion(QString mesaId) const {
    const QString key = mesa_cache::pendingDeleteKey(m_empresaId());
    const qint64 now = m_clock.nowMs();
    const AsyncKeyLock::Guard guard = co_await mesa_cache::keyLock().lock(key);
    Entries entries = co_await read(key, now);
    const auto removed =
        std::erase_if(entries, [&mesaId](const PendingRemoteMesaDeletionEntry &entry) { return entry.mesaId == mesaId; });
    // Removing the last mark stores an empty list rather than deleting the entry.
    if (removed > 0) co_await write(key, entries, now);
}

QCoro::Task<bool> PendingRemoteMesaDeletionStore::contains(QString mesaId) const {
    // The lock is released once readCurrent returns, so the answer describes the list at that
    // moment and may be outdated by a later mark.
    const Entries entries = co_await readCurrent();
    const bool found = std::any_of(entries.cbegin(), entries.cend(),
                                   [&mesaId](const PendingRemoteMesaDeletionEntry &entry) { return entry.mesaId == mesaId; });
    co_return found;
}

QCoro::Task<PendingRemoteMesaDeletionStore::Entries> PendingRemoteMesaDeletionStore::listEntries() const {
    Entries entries = co_await readCurrent();
    co_return entries;
}

QCoro::Task<QSet<QString>> PendingRemoteMesaDeletionStore::listMesaIds() const {
    const Entries entries = co_await readCurrent();
    QSet<QString> ids;
    for (const PendingRemoteMesaDeletionEntry &entry : entries) ids.insert(entry.mesaId);
    co_return ids;
}

} // namespace pdv
