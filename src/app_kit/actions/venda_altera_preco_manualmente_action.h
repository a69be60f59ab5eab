#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class Clock;

/// The line's unit price set by hand: "Preço do produto alterado com sucesso" with the new sale and line.
/// Never throws: a refusal is logged and answered with success false and its text. Nothing is stored.
[[nodiscard]] QCoro::Task<TryModifyVendaProdutoOutputStruct>
vendaAlteraPrecoManualmenteAction(const Clock &clock, VendaEntityStruct venda, QString produtoLancadoId,
                                  double valorUnitario);

} // namespace pdv
