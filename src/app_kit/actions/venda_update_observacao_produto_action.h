#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class AppDatabaseSource;

/// The line's note of the same id given the new text: "sucesso" with the changed line. Never throws: a
/// refusal is logged and answered with success false and its text. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaUpdateObservacaoProdutoAction(const AppDatabaseSource &databases, ObservacaoProdutoLancadaEntityStruct observacao,
                                   QString texto, ProdutoLancadoEntityStruct produtoLancado);

} // namespace pdv
