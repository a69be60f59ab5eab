/*
 * Wires the use case that runs when a table is saved, joining printing, the table upsert, the sale
 * repository and the pending deletions. The location decides which variants are built, and the
 * same value is also passed to the use case, so all its parts agree on where the table is stored.
 */
#include "core/pdv_application/factories/make_on_save_mesa.h"

#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/use_cases/on_save_mesa_use_case.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "database/local_db/app_database.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/http/http_client.h"

namespace pdv {

std::shared_ptr<OnSaveMesaUseCase> makeOnSaveMesaUseCase(PersistenceLocation location,
                                                         std::shared_ptr<const AppDatabaseSource> databases,
                                                         const Clock &clock, const MesaRemoteFactories &remote) {
    // The print facade and the sale repository below take the same remote repository factory, so a
    // replacement passed in by the caller reaches both; the print sync facade does not receive it.
    auto print = makeOrderPrintFacade(location, *databases, remote.makeRemoteRepository);
    auto printSync = makeOrderPrintSyncFacade(location, *databases);
    auto upsert = makeUpsertVendaMesaUseCase(location, databases, remote);
    auto vendas = makeLocalOrRemoteVendaRepository(location, *databases, remote.makeRemoteRepository);
    auto pendentes = makePendingRemoteMesaDeletionStore(databases, clock);
    // The local stores exist only for a table kept in this database. With the remote location the
    // optional stays empty, so its presence and the location passed below always match: local with
    // a value, remote without one.
    std::optional<OnSaveMesaLocal> local;
    if (location == PersistenceLocation::local) {
        const std::shared_ptr<AppDatabase> db = databases->appDb();
        local = OnSaveMesaLocal{makeLocalVendaRepository(*databases), makeLocalOrderPrintingRepository(*databases),
                                std::make_shared<JobDbRepository>(db)};
    }
    return std::make_shared<OnSaveMesaUseCase>(std::move(print), std::move(printSync), std::move(upsert),
                                               std::move(vendas), location, std::move(pendentes), clock,
                                               std::move(local));
}

} // namespace pdv
