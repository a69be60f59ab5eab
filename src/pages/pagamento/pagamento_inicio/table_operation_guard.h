#pragma once

// The check that the payment screens run before an operation on a sale: a table sale lives on the
// table-sharing server while sharing is on, and an offline terminal can't reach it.

#include "backend/schema/enums/enums.h"
#include "core/venda/enums/tipo_venda.h"

#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class Connectivity;
class DialogHost;

/// Where the guard reads the terminal's state: the connectivity service and the terminal's loaded
/// preferences, as the screen's services hand them in.
struct TableOperationState {
    /// StateError "ConnectivityService is not initialized" while no service is published.
    std::function<Connectivity &()> connectivity;
    /// `compartilharMesas`: false without a preferences row.
    std::function<bool()> compartilharMesas;
};

/// True when the operation may go on. A table sale on an offline terminal with table sharing on gets the
/// can't-proceed notice instead ("Sair" goes home) and, once it is closed, no value: the caller stops.
/// A counter sale passes without reading the connectivity service. The online flag is the raw one,
/// read once.
[[nodiscard]] QCoro::Task<std::optional<bool>> canPerformTableOperation(DialogHost &dialogs, TipoVenda tipoVenda,
                                                                        TableOperationState state);

} // namespace pdv
