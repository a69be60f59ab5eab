#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <qcorotask.h>

namespace pdv {

/// An empty counter sale of the user with the automatic fees, not stored: "Nova Venda balcão criada".
/// Never throws: a failure is logged and answered with success false and its text.
[[nodiscard]] QCoro::Task<TryModifyVendaOutputStruct> balcaoCreateNewVenda(VendaActionsContext context,
                                                                           UsuarioPdvEntityStruct usuario);

} // namespace pdv
