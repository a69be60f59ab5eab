#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class BalcaoHasNewItemsToSave;
class CancelaBalcaoUseCase;
class Clock;
class RecuperaVendaBalcaoNaoFinalizadaUseCase;
class SaveNewVendaBalcaoUseCase;
class UpdateVendaBalcaoUseCase;
class UpsertVendaBalcaoUseCase;

// Each builds its use case afresh over the open local database, whatever the table-sharing preference
// says; while none is open the database service's StateError "DbServices não foi inicializado. Chame
// initialize() primeiro." passes through. `clock` must outlive the use case.

[[nodiscard]] std::shared_ptr<SaveNewVendaBalcaoUseCase> makeSaveNewVendaBalcaoUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<UpdateVendaBalcaoUseCase> makeUpdateVendaBalcaoUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<UpsertVendaBalcaoUseCase> makeUpsertVendaBalcaoUseCase(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<CancelaBalcaoUseCase> makeCancelaBalcaoUseCase(const AppDatabaseSource &databases,
                                                                             const Clock &clock);
[[nodiscard]] std::shared_ptr<RecuperaVendaBalcaoNaoFinalizadaUseCase>
makeRecuperaVendaBalcaoNaoFinalizada(const AppDatabaseSource &databases);
[[nodiscard]] std::shared_ptr<BalcaoHasNewItemsToSave> makeBalcaoHasNewItemsToSave(const AppDatabaseSource &databases);

} // namespace pdv
