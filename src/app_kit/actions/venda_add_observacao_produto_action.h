#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class AppDatabaseSource;
class Clock;

/// A note of the trimmed text added to the line: "sucesso" with the changed line. Never throws: a refusal
/// is logged and answered with success false and its text. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaAddObservacaoProdutoAction(const AppDatabaseSource &databases, const Clock &clock, QString texto,
                                ProdutoLancadoEntityStruct produtoLancado);

} // namespace pdv
