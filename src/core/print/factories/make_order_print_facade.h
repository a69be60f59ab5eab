#pragma once

#include "core/shared/domain/persistence_location.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class OrderPrintDispatcher;
class OrderPrintFacade;

/// A facade with a new calculator and generator, the given dispatcher and the sale repository of the
/// location (the table-sharing server's client for remote unless `makeRemote` gives another; the database
/// service's StateError while no database is open).
[[nodiscard]] std::shared_ptr<OrderPrintFacade> makeOrderPrintFacade(PersistenceLocation location,
                                                                     const AppDatabaseSource &databases,
                                                                     const MakeRemoteVendaRepository &makeRemote,
                                                                     std::shared_ptr<OrderPrintDispatcher> dispatcher);
/// The same over the routing dispatcher of the open database (makeOrderPrintDispatcher).
[[nodiscard]] std::shared_ptr<OrderPrintFacade> makeOrderPrintFacade(PersistenceLocation location,
                                                                     const AppDatabaseSource &databases,
                                                                     const MakeRemoteVendaRepository &makeRemote);

} // namespace pdv
