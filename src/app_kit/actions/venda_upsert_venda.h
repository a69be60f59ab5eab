#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"

#include <qcorotask.h>

namespace pdv {

/// Stores the sale of either kind in the local database, even when tables are shared: "Upsert realizado
/// com sucesso". Never throws: a failure is logged and answered with success false and its text.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> vendaUpsertVenda(VendaActionsContext context, VendaEntityStruct venda);

} // namespace pdv
