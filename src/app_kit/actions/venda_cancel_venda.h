#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

/// Cancels the sale of either kind by the user, for the reason trimmed (a blank one counts as none):
/// "Venda cancelada com sucesso". Never throws: a refusal is logged and answered with success false and its
/// text.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> vendaCancelVenda(VendaActionsContext context, VendaEntityStruct venda,
                                                                UsuarioPdvEntityStruct usuario,
                                                                std::optional<QString> motivo);

} // namespace pdv
