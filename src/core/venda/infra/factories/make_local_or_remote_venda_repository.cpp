/*
 * Picks the sale storage for a location: the local database, the caller's own remote builder, or
 * the default remote client. All come back as the same port, so the caller need not know which one
 * it holds.
 */
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"

#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/domain/ports/venda_remote_repository.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/http/http_client.h"

namespace pdv {

std::shared_ptr<VendaLocalOrRemoteRepository>
makeLocalOrRemoteVendaRepository(PersistenceLocation location, const AppDatabaseSource &databases,
                                 const MakeRemoteVendaRepository &makeRemote) {
    // Returns before the appDb() call below because makeLocalVendaRepository takes the open
    // database itself.
    if (location == PersistenceLocation::local) return makeLocalVendaRepository(databases);
    (void)databases.appDb();
    // Calling an empty std::function throws std::bad_function_call, so it is tested first.
    if (!makeRemote) return makeRemoteVendaRepository(databases);
    return makeRemote();
}

} // namespace pdv
