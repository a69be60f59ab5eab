/*
 * Wires the routing dispatcher to its printer configuration, a way to reach the company data, and
 * a clock.
 */
#include "core/print/factories/make_order_print_dispatcher.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/empresa/repositories/empresa_db_repository.h"
#include "core/print/application/tickets/routing_order_print_dispatcher.h"
#include "core/shared/application/app_database_source.h"
#include "shared/async/clock.h"

namespace pdv {

std::shared_ptr<OrderPrintDispatcher> makeOrderPrintDispatcher(const AppDatabaseSource &databases, const Clock *clock) {
    static const SystemClock systemClock;
    auto configuracoes = makeConfiguracoesRepository(databases);
    const AppDatabaseSource *source = &databases;
    // A function and not a repository: appDb() runs each time it is called, so it follows the
    // database open then. It holds only a pointer to the source, which must therefore stay alive
    // as long as the dispatcher.
    auto empresas = [source] { return std::make_shared<EmpresaDbRepository>(source->appDb()); };
    return std::make_shared<RoutingOrderPrintDispatcher>(std::move(configuracoes), std::move(empresas),
                                                         clock != nullptr ? *clock : systemClock);
}

} // namespace pdv
