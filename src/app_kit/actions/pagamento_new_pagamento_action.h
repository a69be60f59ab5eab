#pragma once

#include "app_kit/actions/venda_actions_context.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/meio_pagamento_structs.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <qcorotask.h>

namespace pdv {

/// Takes the typed amount (0 pays the rest) in the payment means into the sale and stores it where its
/// kind lives, starting a card payment when the means goes to a payment terminal: "Pagamento adicionado"
/// with the sale as stored. A sale already paid answers success false, "Venda já está paga", and stores
/// nothing. Never throws: a refusal is logged and answered with success false and its text.
[[nodiscard]] QCoro::Task<TryModifyVendaOutputStruct>
pagamentoNewPagamentoAction(VendaActionsContext context, VendaEntityStruct venda, UsuarioPdvEntityStruct usuario,
                            MeioPagamentoEntityStruct meioPagamento, double valorDigitado);

} // namespace pdv
