#pragma once

#include "app_kit/actions/venda_actions_context.h"

#include <qcorotask.h>

namespace pdv {

/// Leaving a table without saving, judged by its stored copy: a shared table holding something is
/// released, an empty one marked and queued for deletion; an empty local table is deleted. A failure is
/// logged and thrown again.
[[nodiscard]] QCoro::Task<> mesaOnBackToMesasWithoutSave(VendaActionsContext context, VendaEntityStruct venda);

} // namespace pdv
