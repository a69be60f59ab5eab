/*
 * Wires the use case that finalizes a counter sale and the bundle of local stores it writes
 * through. The bundle has its own function because the table finish is built on it too.
 */
#include "core/pdv_application/factories/make_finalize_venda_balcao.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "database/local_db/app_database.h"

namespace pdv {

// The members are filled by position, so their order here has to follow the declaration of
// FinalizeVendaLocal. The print facade is fixed to the local location, hence the empty remote
// factory.
FinalizeVendaLocal makeFinalizeVendaLocal(const AppDatabaseSource &databases) {
    // The kitchen event is worked out here, its lines without a printer settled so; the print job
    // dispatches it.
    return FinalizeVendaLocal{makeLocalVendaRepository(databases),
                              makeOrderPrintFacade(PersistenceLocation::local, databases, {}),
                              makeLocalOrderPrintingRepository(databases),
                              std::make_shared<JobDbRepository>(databases.appDb())};
}

std::shared_ptr<FinalizeVendaBalcaoUseCase> makeFinalizeVendaBalcaoUseCase(std::shared_ptr<const AppDatabaseSource> databases,
                                                                           const Clock &clock) {
    FinalizeVendaLocal local = makeFinalizeVendaLocal(*databases);
    auto configuracoes = makeConfiguracoesRepository(*databases);
    // The fiscal processor shares the bundle's sale repository, so it must be built before the
    // bundle is moved into the use case below; afterwards the member would be read from a
    // moved-from object.
    auto fiscal = std::make_shared<FiscalProcessor>(configuracoes, local.vendas, clock);
    auto senhas = std::make_shared<SenhaVendaService>(configuracoes);
    // The session is read at this moment, while the use case is built, so it has to be in place
    // before this factory is called.
    return std::make_shared<FinalizeVendaBalcaoUseCase>(std::move(local), std::move(fiscal), std::move(senhas),
                                                        VendaSessao::atual(), clock);
}

} // namespace pdv
