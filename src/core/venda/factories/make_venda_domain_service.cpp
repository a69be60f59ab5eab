/*
 * Wires the numbering and closing checks to a local sale repository made anew on each call, over
 * the database open at that moment.
 */
#include "core/venda/factories/make_venda_domain_service.h"

#include "core/venda/domain/services/venda_domain_service.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"

namespace pdv {

std::shared_ptr<VendaDomainService> makeVendaDomainService(const AppDatabaseSource &databases) {
    return std::make_shared<VendaDomainService>(makeLocalVendaRepository(databases));
}

} // namespace pdv
