/*
 * Assembles the order-print facade from a generator, a dispatcher and the sale repository for the
 * location. The shorter overload makes the routing dispatcher itself and hands over to the longer
 * one, so the assembly is written once.
 */
#include "core/print/factories/make_order_print_facade.h"

#include "core/print/application/services/order_print_facade.h"
#include "core/print/domain/ports/order_print_dispatcher.h"
#include "core/print/factories/make_order_print_dispatcher.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"

namespace pdv {

// The dispatcher is used as given whatever the location is; the location goes only to the choice
// of sale repository.
std::shared_ptr<OrderPrintFacade> makeOrderPrintFacade(PersistenceLocation location, const AppDatabaseSource &databases,
                                                       const MakeRemoteVendaRepository &makeRemote,
                                                       std::shared_ptr<OrderPrintDispatcher> dispatcher) {
    return std::make_shared<OrderPrintFacade>(OrderPrintingGenerator(DeltaOrderPrintCalculator{}),
                                              std::move(dispatcher),
                                              makeLocalOrRemoteVendaRepository(location, databases, makeRemote));
}

std::shared_ptr<OrderPrintFacade> makeOrderPrintFacade(PersistenceLocation location, const AppDatabaseSource &databases,
                                                       const MakeRemoteVendaRepository &makeRemote) {
    // No clock is passed, so the dispatcher runs on the system's. It keeps a pointer to the
    // databases, which must then outlive the returned facade.
    auto dispatcher = makeOrderPrintDispatcher(databases);
    return makeOrderPrintFacade(location, databases, makeRemote, std::move(dispatcher));
}

} // namespace pdv
