#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <qcorotask.h>

namespace pdv {

/// One unit of the launched complement taken off the line: "sucesso" with the changed line. Never throws:
/// a refusal is logged and answered with success false and its text. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaPopComplementoAction(ProdutoLancadoEntityStruct produtoLancado, ComplementoLancadoEntityStruct complemento);

} // namespace pdv
