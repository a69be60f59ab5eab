/*
 * Wires the use case that finalizes a table from the fiscal processor, the multilevel cache and
 * the store of pending remote table deletions.
 */
#include "core/pdv_application/factories/make_finalize_venda_mesa.h"

#include "core/fiscal/factories/make_fiscal_processor.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/factories/make_finalize_venda_balcao.h"
#include "core/pdv_application/use_cases/finalize_venda_mesa_use_case.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/make_cache_store.h"
#include "shared/cache/cache_store.h"

namespace pdv {

std::shared_ptr<FinalizeVendaMesaUseCase>
makeFinalizeVendaMesaUseCase(PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases,
                             const Clock &clock) {
    auto fiscal = makeFiscalProcessor(*databases, clock);
    std::shared_ptr<CacheStore> cache = makeMultilevelCacheStore(*databases);
    auto pendentes = makePendingRemoteMesaDeletionStore(databases, clock);
    // The bundle holds the local stores whatever the location is, even for a table on the sharing
    // server; the location is handed over separately for the use case to act on.
    return std::make_shared<FinalizeVendaMesaUseCase>(makeFinalizeVendaLocal(*databases), location, std::move(fiscal),
                                                      std::move(cache), std::move(pendentes), VendaSessao::atual(),
                                                      clock);
}

} // namespace pdv
