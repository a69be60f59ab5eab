/*
 * Assembles the table use cases from a database source and a persistence location, without running
 * them. The location drives two choices, made by the two helpers at the top: which sale repository
 * is used, and whether there is a lock client at all. The composite use cases call the simpler
 * factories with the same location, databases and remote overrides, so their parts work on the
 * same side. Cancelling is the exception: it takes no location and is tied to the local database.
 */
#include "core/mesa/factories/make_mesa_use_cases.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"
#include "core/mesa/application/use_cases/cancela_mesa_use_case.h"
#include "core/mesa/application/use_cases/mesa_queries.h"
#include "core/mesa/application/use_cases/on_back_to_mesas_without_save.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/mesa/domain/services/mesa_domain_service.h"
#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/factories/make_venda_domain_service.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {

namespace {

// Hands the caller's override on as it is, even when empty, so falling back to the real client is
// left to makeLocalOrRemoteVendaRepository. Nothing is kept here between calls.
std::shared_ptr<VendaLocalOrRemoteRepository> repositorioDe(PersistenceLocation location,
                                                            const AppDatabaseSource &databases,
                                                            const MesaRemoteFactories &remote) {
    return makeLocalOrRemoteVendaRepository(location, databases, remote.makeRemoteRepository);
}

// A local table takes no lock, so it needs no table-sharing server configured.
std::shared_ptr<LockMesaHandler> lockDe(PersistenceLocation location, const MesaRemoteFactories &remote) {
    // A local use case is given a null handler, so code that takes the lock must check the
    // location or the pointer first.
    if (location != PersistenceLocation::remote) return nullptr;
    // An override wins over the HTTP client. The test has to come before the call, since calling
    // an empty std::function throws std::bad_function_call.
    if (remote.makeLock) return remote.makeLock();
    // Reads the server's base address and the session's token at this moment, so a remote factory
    // can fail with StateError while the use case is still being built.
    return makeLockHttpMesaHandler();
}

} // namespace

// `databases` must not be null, here and in the functions below, which dereference it without a
// check. The use case receives what the two factories make from it, not the source itself.
std::shared_ptr<SaveNewVendaMesaUseCase> makeSaveNewVendaMesaUseCase(PersistenceLocation location,
                                                                     std::shared_ptr<const AppDatabaseSource> databases,
                                                                     const MesaRemoteFactories &remote) {
    return std::make_shared<SaveNewVendaMesaUseCase>(makeVendaDomainService(*databases),
                                                     repositorioDe(location, *databases, remote));
}

std::shared_ptr<UpdateVendaMesaUseCase> makeUpdateVendaMesaUseCase(PersistenceLocation location,
                                                                   std::shared_ptr<const AppDatabaseSource> databases,
                                                                   const MesaRemoteFactories &remote) {
    // Unlike saving a new sale, updating is given no sale domain service: the repository is its
    // one collaborator.
    return std::make_shared<UpdateVendaMesaUseCase>(repositorioDe(location, *databases, remote));
}

std::shared_ptr<UpsertVendaMesaUseCase> makeUpsertVendaMesaUseCase(PersistenceLocation location,
                                                                   std::shared_ptr<const AppDatabaseSource> databases,
                                                                   const MesaRemoteFactories &remote) {
    // `databases` is copied into both calls and never moved: the third argument still dereferences
    // it, and the order in which arguments are evaluated is not fixed. The repository is asked for
    // three times, once inside each nested use case and once for the upsert itself, so a
    // `makeRemoteRepository` override must stand being called repeatedly.
    return std::make_shared<UpsertVendaMesaUseCase>(makeSaveNewVendaMesaUseCase(location, databases, remote),
                                                    makeUpdateVendaMesaUseCase(location, databases, remote),
                                                    repositorioDe(location, *databases, remote));
}

// Also a building block of the add and back factories below, which pass their own location so that
// the lookup reads from the side their sale is kept on.
std::shared_ptr<GetVendaMesaByIdUseCase> makeGetVendaMesaByIdUseCase(PersistenceLocation location,
                                                                     std::shared_ptr<const AppDatabaseSource> databases,
                                                                     const MesaRemoteFactories &remote) {
    return std::make_shared<GetVendaMesaByIdUseCase>(repositorioDe(location, *databases, remote));
}

std::shared_ptr<AddNewMesaUseCase> makeAddNewMesaUseCase(PersistenceLocation location,
                                                         std::shared_ptr<const AppDatabaseSource> databases,
                                                         const Clock &clock, const MesaRemoteFactories &remote) {
    // The parts are made as named locals so that they are built in a fixed order, which a list of
    // arguments would not promise.
    auto upsert = makeUpsertVendaMesaUseCase(location, databases, remote);
    auto getById = makeGetVendaMesaByIdUseCase(location, databases, remote);
    auto configuracoes = makeConfiguracoesRepository(*databases);
    // The lock argument is null for a local table. The location travels beside it, so the use case
    // can tell the two cases apart without looking at the pointer.
    return std::make_shared<AddNewMesaUseCase>(std::make_shared<MesaDomainService>(), location, lockDe(location, remote),
                                               std::move(upsert), std::move(getById), std::move(configuracoes), clock);
}

std::shared_ptr<OnOpenExistentMesaUseCase> makeOnOpenExistentMesaUseCase(PersistenceLocation location,
                                                                         std::shared_ptr<const AppDatabaseSource> databases,
                                                                         const Clock &clock,
                                                                         const MesaRemoteFactories &remote) {
    auto configuracoes = makeConfiguracoesRepository(*databases);
    // The store shares ownership of `databases`, so the source stays alive as long as the store
    // does, whatever the caller does with its own pointer.
    auto pendentes = makePendingRemoteMesaDeletionStore(databases, clock);
    // Of the remote overrides only `makeLock` matters here: no sale repository is passed, so
    // `makeRemoteRepository` is ignored.
    return std::make_shared<OnOpenExistentMesaUseCase>(lockDe(location, remote), std::move(configuracoes), std::move(pendentes),
                                                       location, clock);
}

std::shared_ptr<OnBackToMesasWithoutSave> makeOnBackToMesasWithoutSave(PersistenceLocation location,
                                                                       std::shared_ptr<const AppDatabaseSource> databases,
                                                                       const Clock &clock,
                                                                       const MesaRemoteFactories &remote) {
    // The reverse of opening a table: only `makeRemoteRepository` matters here, and `makeLock` is
    // ignored because no lock handler is passed. The lookup below asks for a repository of its
    // own, at the same location.
    auto repository = repositorioDe(location, *databases, remote);
    auto getById = makeGetVendaMesaByIdUseCase(location, databases, remote);
    auto pendentes = makePendingRemoteMesaDeletionStore(databases, clock);
    return std::make_shared<OnBackToMesasWithoutSave>(location, std::move(repository), std::move(getById),
                                                      std::move(pendentes), clock);
}

std::shared_ptr<CancelaMesaUseCase> makeCancelaMesaUseCase(std::shared_ptr<const AppDatabaseSource> databases,
                                                           const Clock &clock) {
    // With neither a location nor remote overrides to go by, no table-sharing client is built
    // here, so cancelling needs no server address to be configured.
    auto repository = makeLocalVendaRepository(*databases);
    auto domainService = makeVendaDomainService(*databases);
    auto pendentes = makePendingRemoteMesaDeletionStore(databases, clock);
    // The company and the terminal are passed as functions, not values, so they are read when the
    // use case asks for them. Calling them here would freeze the session as it was at
    // construction.
    return std::make_shared<CancelaMesaUseCase>(std::move(repository), std::move(domainService), std::move(pendentes),
                                                [] { return getEmpresaId(); }, [] { return TovraAppState::terminalId(); },
                                                clock);
}

std::shared_ptr<ListMesasAbertasResumidas> makeListMesasAbertasResumidas(PersistenceLocation location,
                                                                         std::shared_ptr<const AppDatabaseSource> databases,
                                                                         const MesaRemoteFactories &remote) {
    // The location decides whose open tables are listed, the local database's or the server's; the
    // two are not merged here.
    return std::make_shared<ListMesasAbertasResumidas>(repositorioDe(location, *databases, remote));
}

std::shared_ptr<MesaHasNewItemsToSave> makeMesaHasNewItemsToSave(PersistenceLocation location,
                                                                 std::shared_ptr<const AppDatabaseSource> databases,
                                                                 const MesaRemoteFactories &remote) {
    // The repository must be on the side where the table was saved, as it supplies the stored sale
    // for the comparison. The calculator is created in place and belongs to this use case alone.
    return std::make_shared<MesaHasNewItemsToSave>(repositorioDe(location, *databases, remote), DeltaVendaCalculator());
}

} // namespace pdv
