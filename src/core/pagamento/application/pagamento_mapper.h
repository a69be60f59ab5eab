#pragma once

#include "core/pagamento/domain/entities/meio_pagamento_entity.h"

namespace pdv {

struct MeioPagamentoRow;

/// Turns the stored payment rows into the payment entities.
class PagamentoMapper {
public:
    /// "jurosVendedor" is the seller's interest and any other text the customer's; a fiscal form whose
    /// nome is none of the eight known fails with ValueNotSupported "Forma de pagamento fiscal <nome> não
    /// suportada".
    [[nodiscard]] static MeioPagamentoEntity meioPagamentoFromRow(const MeioPagamentoRow &row);
};

} // namespace pdv
