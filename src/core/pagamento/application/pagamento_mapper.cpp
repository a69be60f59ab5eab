#include "core/pagamento/application/pagamento_mapper.h"

#include "core/pagamento/infra/models/meio_pagamento_row.h"

namespace pdv {

MeioPagamentoEntity PagamentoMapper::meioPagamentoFromRow(const MeioPagamentoRow &row) {
    const MeioPagamentoData &meio = row.meioPagamento;
    const FormaPagamentoFiscalData &forma = row.formaPagamentoFiscal;
    return MeioPagamentoEntity{
        .id = meio.id,
        .nome = meio.nome,
        .tefAtivo = meio.tefAtivo,
        .isParcelavel = meio.isParcelavel,
        .tipoParcelamento = tipoParcelamentoFromText(meio.tipoParcelamento),
        .formaPagamentoFiscal =
            FormaPagamentoFiscal{pagamento::getFormaPagamentoFromString(forma.nome), forma.codigoFiscal.value_or(QString())},
    };
}

} // namespace pdv
