#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// Takes a shared table's lock for the user on this terminal; a local table needs nothing: "Sucesso ao
/// abrir mesa". Never throws: a failure is logged and answered with success false, its text, and the error
/// itself in `error`, so that the table list can tell a table that is gone (NotFoundApiError) apart.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> mesaOnOpenExistentMesa(VendaActionsContext context, QString vendaId,
                                                                      UsuarioPdvEntityStruct usuario);

} // namespace pdv
