#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/mesa_resumida_struct.h"

#include <qcorotask.h>

#include <vector>

namespace pdv {

/// The open tables' summaries from where the tables live, in the order read. A failure is logged and
/// thrown again.
[[nodiscard]] QCoro::Task<std::vector<MesaResumidaStruct>> mesaListMesasResumidas(VendaActionsContext context);

} // namespace pdv
