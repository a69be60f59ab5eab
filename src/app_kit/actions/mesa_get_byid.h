#pragma once

#include "app_kit/actions/venda_actions_context.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

/// The table sale of that id where the tables live. A failure ("Venda não encontrada" among them) is
/// logged and thrown as a plain error carrying the failure's text.
[[nodiscard]] QCoro::Task<VendaEntityStruct> mesaGetByid(VendaActionsContext context, QString vendaId);

} // namespace pdv
