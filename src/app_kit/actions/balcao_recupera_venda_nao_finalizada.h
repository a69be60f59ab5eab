#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"

#include <qcorotask.h>

namespace pdv {

/// The newest counter sale left unfinished in the local database: "Venda recuperada com sucesso", with no
/// sale when there is none. Never throws: a failure is logged and answered with success false and its text.
[[nodiscard]] QCoro::Task<TryModifyVendaOutputStruct> balcaoRecuperaVendaNaoFinalizada(VendaActionsContext context);

} // namespace pdv
