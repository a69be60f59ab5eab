#pragma once

#include "backend/schema/structs/venda_structs.h"

#include <qcorotask.h>

namespace pdv {

class Clock;

/// The sale with the line of the same id replaced by the given one, as the complements dialog hands it
/// back. Nothing is stored; a failure is logged and thrown again.
[[nodiscard]] QCoro::Task<VendaEntityStruct> helperUpdateProdutoInVenda(const Clock &clock, VendaEntityStruct venda,
                                                                        ProdutoLancadoEntityStruct produtoLancado);

} // namespace pdv
