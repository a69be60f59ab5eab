/*
 * Wires the sales history use case to a local sale repository made anew on each call, over the
 * database open at that moment.
 */
#include "core/venda/factories/make_list_venda_local.h"

#include "core/venda/application/use_cases/list_venda_local_use_case.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"

namespace pdv {

std::shared_ptr<ListVendasLocalUseCase> makeListVendasUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<ListVendasLocalUseCase>(makeLocalVendaRepository(databases));
}

} // namespace pdv
