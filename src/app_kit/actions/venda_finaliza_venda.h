#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"
#include "core/fiscal/domain/vos/fiscal_payload.h"

#include <qcorotask.h>

namespace pdv {

/// Closes the sale of either kind with the fiscal choice: "Venda finalizada com sucesso". The sale is
/// closed even when the fiscal request then fails: still a success, with "Venda finalizada, mas a nota
/// fiscal não foi solicitada: " and the failure as its message and the failure in `error` (a FiscalError),
/// for the payment screen's warning. Never throws: a refusal is logged and answered with success false and its
/// text.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> vendaFinalizaVenda(VendaActionsContext context, VendaEntityStruct venda,
                                                                  FiscalPayload payload);

} // namespace pdv
