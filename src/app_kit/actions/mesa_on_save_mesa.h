#pragma once

#include "app_kit/actions/venda_actions_context.h"

#include <qcorotask.h>

namespace pdv {

/// The table screen's save where the tables live; a shared table's saved copy also becomes its cached
/// copy at once, so the screen reopens on what was just saved. A failure is logged and thrown again.
[[nodiscard]] QCoro::Task<> mesaOnSaveMesa(VendaActionsContext context, VendaEntityStruct venda);

} // namespace pdv
