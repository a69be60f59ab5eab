#pragma once

#include "backend/schema/structs/action_result_structs.h"

#include <QString>
#include <qcorotask.h>

namespace pdv {

class Clock;

// The sale screens' edits of one launched line. Each maps the screen's sale, edits it in memory and
// answers the new sale and line with success true and its own text; any failure is logged and answered
// with success false and the failure's text form, the screen's copy untouched. Nothing is stored.

/// The sale's modifyProdutoQuantity: "Quantidade do produto alterada com sucesso".
[[nodiscard]] QCoro::Task<TryModifyVendaProdutoOutputStruct>
vendaModifyProdutoQuantity(const Clock &clock, VendaEntityStruct venda, QString produtoLancadoId, double quantidade);

/// The sale's setProdutoDiscount with none, which clears the line's increase too: "Desconto removido com
/// sucesso".
[[nodiscard]] QCoro::Task<TryModifyVendaProdutoOutputStruct>
vendaRemoveProdutoDiscount(const Clock &clock, VendaEntityStruct venda, QString produtoLancadoId);

/// The sale's setProdutoIncrease with none, which clears the line's discount too: "Acréscimo removido com
/// sucesso".
[[nodiscard]] QCoro::Task<TryModifyVendaProdutoOutputStruct>
vendaRemoveProdutoIncrease(const Clock &clock, VendaEntityStruct venda, QString produtoLancadoId);

} // namespace pdv
