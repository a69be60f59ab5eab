/*
 * Wires the receipt facade to its print service and to repositories on the database open at the
 * time of the call. Nothing is cached between calls except the fallback clock.
 */
#include "core/print/factories/make_checkout_print_facade.h"

#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/shared/application/app_database_source.h"
#include "shared/async/clock.h"

namespace pdv {

std::shared_ptr<CheckoutPrintFacade> makeCheckoutPrintFacade(const AppDatabaseSource &databases, const Clock *clock) {
    // Static, so that the clock is still there for a service that outlives this call.
    static const SystemClock systemClock;
    // One repository serves both the facade and the preferences use case, which is why it is
    // passed twice below and not moved.
    auto configuracoes = makeConfiguracoesRepository(databases);
    // A clock given by the caller is passed by reference and not owned, unlike the shared pointers
    // around it.
    auto service = std::make_shared<CheckoutPrintService>(std::make_shared<const ContingenciaFiscalPrintService>(),
                                                          clock != nullptr ? *clock : systemClock);
    return std::make_shared<CheckoutPrintFacade>(std::move(service), configuracoes,
                                                 std::make_shared<EmpresaDbRepository>(databases.appDb()),
                                                 std::make_shared<GetPreferenciasTerminalUseCase>(configuracoes),
                                                 makeImpressoesRecusadasRepository(databases));
}

} // namespace pdv
