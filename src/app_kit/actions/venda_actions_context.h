#pragma once

#include "backend/schema/structs/venda_structs.h"
#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/shared/domain/persistence_location.h"

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class IPaymentService;

/// What the sale actions that reach storage build their use cases over. Whoever builds it keeps the clock
/// alive for as long as an action runs.
struct VendaActionsContext {
    std::shared_ptr<const AppDatabaseSource> databases;
    const Clock &clock;
    /// The table-sharing server's clients; empty: the real ones, as the session is now.
    MesaRemoteFactories remote{};
    /// The acquirer service of this terminal, for the card payments.
    std::shared_ptr<IPaymentService> payments{};
};

/// Remote when this terminal shares its tables, else local.
[[nodiscard]] PersistenceLocation localizacaoPorAmbiente();
/// A counter sale is always local; a table sale follows the environment.
[[nodiscard]] PersistenceLocation localizacaoPorTipoVenda(const VendaEntityStruct &venda);

} // namespace pdv
