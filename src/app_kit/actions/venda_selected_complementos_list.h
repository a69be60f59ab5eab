#pragma once

#include "backend/schema/structs/screen_input_structs.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <vector>

namespace pdv {

class AppDatabaseSource;

/// Every active complement of the group, in the menu's order, each with the line's launched complement of
/// the same complement through the same group, if any; a complement that can't be read is left out and
/// counted. A failure is logged and thrown again.
[[nodiscard]] QCoro::Task<ReadList<ComplementosSelectedOuputStruct>>
vendaSelectedComplementosList(const AppDatabaseSource &databases, ProdutoLancadoEntityStruct produtoLancado,
                              QString grupoComplementoId);

} // namespace pdv
