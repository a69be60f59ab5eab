#pragma once

#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/shared/domain/persistence_location.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class CancelaVendaDispatcher;
class Clock;
class FinalizeVendaDispatcher;
class UpsertVendaDispatcher;

// Each builds its dispatcher and both kinds' use cases afresh over the open database (the database
// service's StateError while none is open). A counter sale is always local; a table follows the location.
// The clock must outlive the dispatcher.

[[nodiscard]] std::shared_ptr<UpsertVendaDispatcher> makeUpsertVendaDispatcher(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases,
    const MesaRemoteFactories &remote = {});
[[nodiscard]] std::shared_ptr<FinalizeVendaDispatcher> makeFinalizeVendaDispatcher(
    PersistenceLocation location, std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock);
[[nodiscard]] std::shared_ptr<CancelaVendaDispatcher> makeCancelaVendaDispatcher(
    std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock);

} // namespace pdv
