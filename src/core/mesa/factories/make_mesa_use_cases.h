#pragma once

#include "core/shared/domain/persistence_location.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"

#include <memory>

namespace pdv {

class AddNewMesaUseCase;
class AppDatabaseSource;
class CancelaMesaUseCase;
class Clock;
class GetVendaMesaByIdUseCase;
class ListMesasAbertasResumidas;
class LockMesaHandler;
class MesaHasNewItemsToSave;
class OnBackToMesasWithoutSave;
class OnOpenExistentMesaUseCase;
class SaveNewVendaMesaUseCase;
class UpdateVendaMesaUseCase;
class UpsertVendaMesaUseCase;

/// Where the table use cases reach the table-sharing server: the real clients when left empty.
struct MesaRemoteFactories {
    MakeRemoteVendaRepository makeRemoteRepository{};
    std::function<std::shared_ptr<LockMesaHandler>()> makeLock{};
};

// Each builds its use case afresh for one run, over the open database (the database service's StateError
// "DbServices não foi inicializado. Chame initialize() primeiro." while none is open) and, for remote, the
// table-sharing server's clients as the session is now. `clock` must outlive the use case.

[[nodiscard]] std::shared_ptr<SaveNewVendaMesaUseCase> makeSaveNewVendaMesaUseCase(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<UpdateVendaMesaUseCase> makeUpdateVendaMesaUseCase(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<UpsertVendaMesaUseCase> makeUpsertVendaMesaUseCase(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<GetVendaMesaByIdUseCase> makeGetVendaMesaByIdUseCase(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<AddNewMesaUseCase> makeAddNewMesaUseCase(PersistenceLocation location,
                                                                       std::shared_ptr<const AppDatabaseSource> databases,
                                                                       const Clock &clock,
                                                                       const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<OnOpenExistentMesaUseCase> makeOnOpenExistentMesaUseCase(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock,
    const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<OnBackToMesasWithoutSave> makeOnBackToMesasWithoutSave(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock,
    const MesaRemoteFactories &remote = {});
/// Always over the local database: the company of getEmpresaId and the terminal of TovraAppState.
[[nodiscard]] std::shared_ptr<CancelaMesaUseCase> makeCancelaMesaUseCase(std::shared_ptr<const AppDatabaseSource> databases,
                                                                         const Clock &clock);
[[nodiscard]] std::shared_ptr<ListMesasAbertasResumidas> makeListMesasAbertasResumidas(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<MesaHasNewItemsToSave> makeMesaHasNewItemsToSave(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const MesaRemoteFactories &remote = {});

} // namespace pdv
