#pragma once

#include "backend/schema/structs/venda_structs.h"
#include "core/shared/domain/persistence_location.h"
#include "shared/cache/cached_query.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

class CacheStore;
class Clock;

/// The full sale of one table as the table-sale screen reads it: with table sharing on, the stored copy
/// at once and then always the server's; otherwise straight from the local fetch. The cached value is the
/// sale's serializable map.
class GetCachedVendaMesa {
public:
    using Fetch = std::function<QCoro::Task<VendaEntityStruct>()>;
    using Listener = std::function<void(const CachedQueryResult<VendaEntityStruct> &)>;
    using EmpresaId = std::function<QString()>;

    GetCachedVendaMesa(std::shared_ptr<CacheStore> store, const Clock &clock, EmpresaId empresaId);

    /// Local: one result of fetch; a failing fetch fails the watch. Remote: the cached query over the
    /// table's key (10 s soft, 3000 s hard), always refreshed.
    [[nodiscard]] QCoro::Task<> watch(Fetch fetch, PersistenceLocation location, QString mesaId,
                                      Listener listener) const;
    /// Stores the sale as its table's fresh entry.
    [[nodiscard]] QCoro::Task<> writeThrough(VendaEntityStruct venda, QString mesaId) const;

    /// Throws when json is not a sale's serializable map.
    [[nodiscard]] static VendaEntityStruct fromJson(const Json &json);
    static void toJson(const VendaEntityStruct &venda, Json &out);

private:
    std::shared_ptr<CacheStore> m_store;
    const Clock &m_clock;
    EmpresaId m_empresaId;
};

} // namespace pdv
