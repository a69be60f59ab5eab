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

} // namespace pdv
