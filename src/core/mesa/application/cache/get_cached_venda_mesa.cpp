/*
 * Delivers the full sale of one table to a listener and stores a sale as that table's cached copy.
 * A local watch reports a single fetched sale and ends; any other runs a CachedQuery under a key
 * made of the company and the table. Both the query and the direct write use the same converter,
 * key, version and age limits, so each can read what the other stored.
 */
#include "core/mesa/application/cache/get_cached_venda_mesa.h"

#include "core/mesa/application/cache/mesa_cache_keys.h"
#include "shared/async/async_key_lock.h"
#include "shared/async/clock.h"
#include "shared/cache/cache_store.h"
#include "shared/helpers/json.h"

namespace pdv {

GetCachedVendaMesa::GetCachedVendaMesa(std::shared_ptr<CacheStore> store, const Clock &clock, EmpresaId empresaId)
    : m_store(std::move(store)), m_clock(clock), m_empresaId(std::move(empresaId)) {}

VendaEntityStruct GetCachedVendaMesa::fromJson(const Json &json) { return VendaEntityStruct::fromSerializableMap(json); }

void GetCachedVendaMesa::toJson(const VendaEntityStruct &venda, Json &out) { out = venda.toSerializableMap(); }

QCoro::Task<> GetCachedVendaMesa::watch(Fetch fetch, PersistenceLocation location, QString mesaId,
                                        Listener listener) const {
    if (location == PersistenceLocation::local) {
        QCoro::Task<VendaEntityStruct> fetching = fetch();
        VendaEntityStruct venda = co_await std::move(fetching);
        CachedQueryResult<VendaEntityStruct> result;
        result.data = std::move(venda);
        listener(result);
        co_return;
    }
    // Each table has its own entry, so storing one sale leaves the copies of the others alone. The
    // key is fixed here for the whole watch.
    const CachedQueryOptions options{m_store, mesa_cache::mesaFullKey(m_empresaId(), mesaId),
                                     mesa_cache::kSchemaVersion, mesa_cache::kVendaSoftTtl, mesa_cache::kVendaHardTtl};
    const CachedQuery<VendaEntityStruct> query(options, m_clock, std::move(fetch), &GetCachedVendaMesa::fromJson,
                                               &GetCachedVendaMesa::toJson);
    // Another terminal may have changed the table since it was stored: the server's copy always follows.
    QCoro::Task<> watching = query.watch(true, std::move(listener));
    co_await std::move(watching);
}

QCoro::Task<> GetCachedVendaMesa::writeThrough(VendaEntityStruct venda, QString mesaId) const {
    const QString key = mesa_cache::mesaFullKey(m_empresaId(), mesaId);
    Json json;
    toJson(venda, json);
    // The new sale replaces the entry whole, with nothing read first, so it can be built before
    // the lock is taken. Its time is therefore that of the call, not of the moment the lock is
    // obtained.
    CacheWrite entry{key,
                     QString::fromStdString(json.dump()),
                     mesa_cache::kSchemaVersion,
                     m_clock.nowMs(),
                     qint64(mesa_cache::kVendaSoftTtl.count()),
                     qint64(mesa_cache::kVendaHardTtl.count()),
                     std::nullopt};
    // The guard lives to the end of the coroutine, so the key stays locked until the write has
    // finished.
    const AsyncKeyLock::Guard guard = co_await mesa_cache::keyLock().lock(key);
    co_await m_store->write(std::move(entry));
}

} // namespace pdv
