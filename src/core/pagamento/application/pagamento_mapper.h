#pragma once

#include "core/pagamento/domain/entities/meio_pagamento_entity.h"
#include "core/pagamento/domain/entities/pagamento_entity.h"

namespace pdv {

struct MeioPagamentoRow;
struct PagamentoData;
struct PagamentoRow;
class PagamentoEntityStruct;

/// Turns the stored payment rows and the screens' payment records into the payment entities, and
/// payments back into rows.
class PagamentoMapper {
public:
    /// "jurosVendedor" is the seller's interest and any other text the customer's; a fiscal form whose
    /// nome is none of the eight known fails with ValueNotSupported "Forma de pagamento fiscal <nome> não
    /// suportada".
    [[nodiscard]] static MeioPagamentoEntity meioPagamentoFromRow(const MeioPagamentoRow &row);
    /// Absent flags read false and an absent amount 0 (a negative one fails in SaleValue); absent optional
    /// texts stay absent. tipoIntegracao ("1", "2") and tefAdquirente ("stone", "pagseguro", "cielo") are
    /// none when absent or empty, and any other text fails with ValueNotSupported. The users and the means
    /// go through their own fromStruct, from empty records when absent (so a payment never cancelled
    /// carries a canceller with an empty id). No dataCriacao fails with
    /// MissingFieldError.
    [[nodiscard]] static PagamentoEntity pagamentoFromStruct(const PagamentoEntityStruct &pagamento);
    /// Times parsed from their ISO-8601 text; the cancelling user only when its row is there.
    [[nodiscard]] static PagamentoEntity pagamentoFromRowToEntity(const PagamentoRow &row);
    /// Every field of the payment, times in UTC ending in "Z", an empty canceller id as null.
    [[nodiscard]] static PagamentoData toPagamentoData(const QString &empresaId, const PagamentoEntity &pagamento,
                                                       const QString &terminalId, const QString &vendaId);
};

} // namespace pdv
