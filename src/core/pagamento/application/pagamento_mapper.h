#pragma once

#include "core/pagamento/domain/entities/meio_pagamento_entity.h"
#include "core/pagamento/domain/entities/pagamento_entity.h"

namespace pdv {

struct FormaPagamentoFiscalData;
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
    /// The form of its stored name (any other name fails as above) with its code, "" when it has none.
    [[nodiscard]] static FormaPagamentoFiscal formaPagamentoFiscalFromRow(const FormaPagamentoFiscalData &row);
    /// Absent flags read false and an absent amount 0 (a negative one fails in SaleValue); absent optional
    /// texts stay absent. tipoIntegracao ("1", "2") and tefAdquirente ("stone", "pagseguro", "cielo") are
    /// none when absent or empty, and any other text fails with ValueNotSupported ("Adquirente inválida" for
    /// the acquirer); the brand code goes through BandeiraCartao::fromCodigo. The taker and the means go
    /// through their own fromStruct, from empty records when absent; a means whose fiscal form has no name
    /// is the placeholder means of a payment whose means is gone. The canceller only when the record has
    /// one. No dataCriacao fails with MissingFieldError.
    [[nodiscard]] static PagamentoEntity pagamentoFromStruct(const PagamentoEntityStruct &pagamento);
    /// Times parsed from their ISO-8601 text; the cancelling user only when its row is there. A payment
    /// whose means row or fiscal-form row is missing gets MeioPagamentoEntity::ausente under its stored id.
    [[nodiscard]] static PagamentoEntity pagamentoFromRowToEntity(const PagamentoRow &row);
    /// Every field of the payment, times in UTC ending in "Z", an empty canceller id as null.
    [[nodiscard]] static PagamentoData toPagamentoData(const QString &empresaId, const PagamentoEntity &pagamento,
                                                       const QString &terminalId, const QString &vendaId);
};

} // namespace pdv
