/*
 * Wires the counter sale use cases to the local sale repository of the given database source. The
 * bigger ones are put together from the smaller factories: cancelling receives an upsert, which in
 * turn holds a save-new and an update. The upsert's parts do not share a repository object, since
 * one is requested for each of the two writers and another for its own lookup.
 */
#include "core/balcao/factories/make_balcao_use_cases.h"

#include "core/balcao/application/use_cases/balcao_queries.h"
#include "core/balcao/application/use_cases/cancela_balcao_use_case.h"
#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"

namespace pdv {

std::shared_ptr<SaveNewVendaBalcaoUseCase> makeSaveNewVendaBalcaoUseCase(const AppDatabaseSource &databases) {
    // The numbering service and the use case share this one repository. The service must take its
    // copy before the pointer is moved on the last line; in the reverse order it would receive an
    // empty one.
    auto repository = makeLocalVendaRepository(databases);
    auto domainService = std::make_shared<VendaDomainService>(repository);
    return std::make_shared<SaveNewVendaBalcaoUseCase>(std::move(repository), std::move(domainService));
}

std::shared_ptr<UpdateVendaBalcaoUseCase> makeUpdateVendaBalcaoUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<UpdateVendaBalcaoUseCase>(makeLocalVendaRepository(databases));
}

std::shared_ptr<UpsertVendaBalcaoUseCase> makeUpsertVendaBalcaoUseCase(const AppDatabaseSource &databases) {
    // C++ leaves the order in which these three arguments are built open, so none of them may come
    // to depend on another.
    return std::make_shared<UpsertVendaBalcaoUseCase>(makeSaveNewVendaBalcaoUseCase(databases),
                                                      makeUpdateVendaBalcaoUseCase(databases),
                                                      makeLocalVendaRepository(databases));
}

std::shared_ptr<CancelaBalcaoUseCase> makeCancelaBalcaoUseCase(const AppDatabaseSource &databases, const Clock &clock) {
    // Cancelling is given the upsert rather than the plain update, so its write can handle a sale
    // whether or not it is already stored.
    return std::make_shared<CancelaBalcaoUseCase>(makeUpsertVendaBalcaoUseCase(databases),
                                                  makeUsuarioPdvDataProvider(databases), clock);
}

std::shared_ptr<RecuperaVendaBalcaoNaoFinalizadaUseCase>
makeRecuperaVendaBalcaoNaoFinalizada(const AppDatabaseSource &databases) {
    return std::make_shared<RecuperaVendaBalcaoNaoFinalizadaUseCase>(makeLocalVendaRepository(databases));
}

std::shared_ptr<BalcaoHasNewItemsToSave> makeBalcaoHasNewItemsToSave(const AppDatabaseSource &databases) {
    return std::make_shared<BalcaoHasNewItemsToSave>(makeLocalVendaRepository(databases), DeltaVendaCalculator());
}

} // namespace pdv
