#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <qcorotask.h>

namespace pdv {

class AppDatabaseSource;

/// The line without the note of the same id: "sucesso" with the changed line. Never throws: a refusal is
/// logged and answered with success false and its text. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaRemoveObservacaoProdutoAction(const AppDatabaseSource &databases, ObservacaoProdutoLancadaEntityStruct observacao,
                                   ProdutoLancadoEntityStruct produtoLancado);

} // namespace pdv
