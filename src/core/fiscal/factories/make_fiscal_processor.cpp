/*
 * Wires a fiscal processor to the configuration and local sale repositories, both built from the
 * same database source at the time of the call, and to the caller's clock.
 */
#include "core/fiscal/factories/make_fiscal_processor.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"

namespace pdv {

std::shared_ptr<FiscalProcessor> makeFiscalProcessor(const AppDatabaseSource &databases, const Clock &clock) {
    return std::make_shared<FiscalProcessor>(makeConfiguracoesRepository(databases),
                                             makeLocalVendaRepository(databases), clock);
}

} // namespace pdv
