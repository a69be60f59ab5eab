#pragma once

#include "backend/schema/structs/mesa_resumida_struct.h"
#include "core/shared/domain/persistence_location.h"
#include "shared/cache/cached_query.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace pdv {

class CacheStore;
class Clock;

/// The open-table summaries as the open-tables screen reads them: with table sharing on through the query
/// cache (what the terminal last saw at once, then the server's answer), otherwise straight from the
/// local fetch. The cached value is {"items": [...]}, each item a summary's serializable map.
class GetCachedMesasResumidas {
public:
    using Mesas = std::vector<MesaResumidaStruct>;
    using Fetch = std::function<QCoro::Task<Mesas>()>;
    using Listener = std::function<void(const CachedQueryResult<Mesas> &)>;
    using EmpresaId = std::function<QString()>;

    /// empresaId is asked at each operation: the object may outlive a change of company.
    GetCachedMesasResumidas(std::shared_ptr<CacheStore> store, const Clock &clock, EmpresaId empresaId);

    /// Local: one result of fetch, not from the cache; a failing fetch fails the watch. Remote: the cached
    /// query over the summary key (10 s soft, 600 s hard), refreshed when forced.
    [[nodiscard]] QCoro::Task<> watch(Fetch fetch, bool forceRefresh, PersistenceLocation location,
                                      Listener listener) const;
    /// Stores mesas as the key's fresh entry.
    [[nodiscard]] QCoro::Task<> writeThrough(Mesas mesas) const;
    /// Drops the table from the stored list, writing only when it was there; an entry of another version
    /// is invalidated. Fails with the decoding error when the stored list can't be read.
    [[nodiscard]] QCoro::Task<> removeMesaById(QString mesaId) const;

    /// Throws sql::RowMappingError when json is not {"items": [objects]}.
    [[nodiscard]] static Mesas fromJson(const Json &json);
    static void toJson(const Mesas &mesas, Json &out);

private:
    [[nodiscard]] QCoro::Task<> store(QString key, Mesas mesas) const;

    std::shared_ptr<CacheStore> m_store;
    const Clock &m_clock;
    EmpresaId m_empresaId;
};

} // namespace pdv
