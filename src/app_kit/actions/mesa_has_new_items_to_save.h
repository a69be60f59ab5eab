#pragma once

#include "app_kit/actions/venda_actions_context.h"

#include <qcorotask.h>

namespace pdv {

/// Whether the table on the screen holds lines or complements that its stored copy lacks. A failure is
/// logged and thrown again.
[[nodiscard]] QCoro::Task<bool> mesaHasNewItemsToSave(VendaActionsContext context, VendaEntityStruct venda);

} // namespace pdv
