/*
 * Converts a payment means to and from its record, with the instalment type carried as text and
 * the fiscal form converted by its own pair of functions.
 */
#include "core/pagamento/domain/entities/meio_pagamento_entity.h"

#include "backend/schema/structs/meio_pagamento_structs.h"

namespace pdv {

MeioPagamentoEntityStruct MeioPagamentoEntity::toStruct() const {
    return MeioPagamentoEntityStruct({
        .id = id,
        .nome = nome,
        .tefAtivo = tefAtivo,
        .isParcelavel = isParcelavel,
        .tipoParcelamento = storedText(tipoParcelamento),
        .formaPagamentoFiscal = formaPagamentoFiscal.toStruct(),
    });
}

// The fiscal form is looked up by name, so a means made by ausente can be written by toStruct but
// fails here with ValueNotSupported, its form's name being empty.
MeioPagamentoEntity MeioPagamentoEntity::fromStruct(const MeioPagamentoEntityStruct &data) {
    return MeioPagamentoEntity{
        .id = data.id(),
        .nome = data.nome(),
        .tefAtivo = data.tefAtivo(),
        .isParcelavel = data.isParcelavel(),
        .tipoParcelamento = tipoParcelamentoFromText(data.tipoParcelamento()),
        .formaPagamentoFiscal = FormaPagamentoFiscal::fromStruct(data.formaPagamentoFiscal()),
    };
}

} // namespace pdv
