#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QString>
#include <QStringList>
#include <qcorotask.h>

namespace pdv {

/// Opens a new table of the number as typed, for the user, where the tables live, and locks it for the
/// user when shared: "Mesa criada com sucesso" with the sale as stored. Never throws: a refusal (a number
/// already open, one that is not a number, a table locked elsewhere) is logged and answered with success
/// false and its text.
[[nodiscard]] QCoro::Task<TryModifyVendaOutputStruct> mesaAddNewMesa(VendaActionsContext context,
                                                                     UsuarioPdvEntityStruct usuario, QString numeroMesa,
                                                                     QStringList numerosAbertos);

} // namespace pdv
