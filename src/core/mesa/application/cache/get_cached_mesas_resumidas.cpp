/*
 * Delivers the list of table summaries to a listener and lets callers replace or trim its cached
 * copy. The watch has two paths: a local location runs the fetch once and reports its result with
 * the cache untouched, while any other hands the fetch, the JSON converters and the age limits to
 * a CachedQuery. The two writing operations work on the same entry directly, under the key lock
 * shared through mesa_cache, and save through store, so the value has one format whichever way it
 * was written.
 */
#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"

#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "shared/async/async_key_lock.h"
#include "shared/async/clock.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"

#include <algorithm>

namespace pdv {

// Only a reference to the clock is kept, so the clock must outlive this object.
GetCachedMesasResumidas::GetCachedMesasResumidas(std::shared_ptr<CacheStore> store, const Clock &clock,
                                                 EmpresaId empresaId)
    : m_store(std::move(store)), m_clock(clock), m_empresaId(std::move(empresaId)) {}

GetCachedMesasResumidas::Mesas GetCachedMesasResumidas::fromJson(const Json &json) {
    const auto items = json.is_object() ? json.find("items") : json.end();
    // An empty "items" list passes and gives no tables; only a missing or non-list "items" is an
    // error, so the two cases stay distinct.
    if (!json.is_object() || items == json.end() || !items->is_array()) {
        throw sql::RowMappingError(QStringLiteral("Lista de mesas em cache inválida: \"items\" ausente"));
    }
    Mesas mesas;
    mesas.reserve(items->size());
    for (const Json &item : *items) mesas.push_back(MesaResumidaStruct::fromSerializableMap(item));
    return mesas;
}

void GetCachedMesasResumidas::toJson(const Mesas &mesas, Json &out) {
    Json items = Json::array();
    for (const MesaResumidaStruct &mesa : mesas) items.push_back(mesa.toSerializableMap());
    out = Json::object();
    out["items"] = std::move(items);
}

QCoro::Task<> GetCachedMesasResumidas::watch(Fetch fetch, bool forceRefresh, PersistenceLocation location,
                                             Listener listener) const {
    if (location == PersistenceLocation::local) {
        QCoro::Task<Mesas> fetching = fetch();
        Mesas mesas = co_await std::move(fetching);
        CachedQueryResult<Mesas> result;
        result.data = std::move(mesas);
        listener(result);
        co_return;
    }
    // The company id is read once here, so a change of company during the watch does not move it
    // to another key.
    const CachedQueryOptions options{m_store, mesa_cache::mesasResumidasKey(m_empresaId()), mesa_cache::kSchemaVersion,
                                     mesa_cache::kResumidasSoftTtl, mesa_cache::kResumidasHardTtl};
    const CachedQuery<Mesas> query(options, m_clock, std::move(fetch), &GetCachedMesasResumidas::fromJson,
                                   &GetCachedMesasResumidas::toJson);
    // The query is a local of this coroutine and stays alive because the watch is awaited to its
    // end before returning.
    QCoro::Task<> watching = query.watch(forceRefresh, std::move(listener));
    co_await std::move(watching);
}

QCoro::Task<> GetCachedMesasResumidas::writeThrough(Mesas mesas) const {
    const QString key = mesa_cache::mesasResumidasKey(m_empresaId());
    const AsyncKeyLock::Guard guard = co_await mesa_cache::keyLock().lock(key);
    co_await store(key, std::move(mesas));
}

QCoro::Task<> GetCachedMesasResumidas::removeMesaById(QString mesaId) const {
    const QString key = mesa_cache::mesasResumidasKey(m_empresaId());
    // Read, change and write as one step, so that no other writer's list is overwritten by an older one.
    const AsyncKeyLock::Guard guard = co_await mesa_cache::keyLock().lock(key);
    const std::optional<CacheReadResult> entry = co_await m_store->read(key);
    if (!entry) co_return;
    if (entry->schemaVersion != mesa_cache::kSchemaVersion) {
        // The version is checked before parsing, so a value in another layout never reaches
        // fromJson.
        co_await m_store->invalidate(key);
        co_return;
    }
    Mesas mesas = fromJson(parseOutsideJson(entry->json.toStdString()));
    const auto dropped = std::erase_if(mesas, [&mesaId](const MesaResumidaStruct &mesa) { return mesa.id() == mesaId; });
    // Leaving without a write keeps the stored time, so a removal that finds nothing does not make
    // an old list look fresh.
    if (dropped == 0) co_return;
    co_await store(key, std::move(mesas));
}

// Takes no lock itself: both callers already hold the key's lock. The entry is stamped with the
// present time, so its age limits start again, even when the list was only trimmed.
QCoro::Task<> GetCachedMesasResumidas::store(QString key, Mesas mesas) const {
    Json json;
    toJson(mesas, json);
    CacheWrite entry{std::move(key),
                     QString::fromStdString(json.dump()),
                     mesa_cache::kSchemaVersion,
                     m_clock.nowMs(),
                     qint64(mesa_cache::kResumidasSoftTtl.count()),
                     qint64(mesa_cache::kResumidasHardTtl.count()),
                     std::nullopt};
    co_await m_store->write(std::move(entry));
}

} // namespace pdv
