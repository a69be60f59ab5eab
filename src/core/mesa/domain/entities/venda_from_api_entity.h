#pragma once

#include "database/local_db/schema/complemento_lancado.h"
#include "database/local_db/schema/produto_lancado.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/venda.h"
#include "database/local_db/schema/venda_pagamento.h"

#include <QString>

#include <vector>

namespace pdv {

/// A complement in the shared-sale document: its row and the menu complement it names.
struct ComplementoLancadoFromApi {
    ComplementoLancadoData complementoLancado;
    QString complementoId;
};

/// A note in the shared-sale document.
struct ObservacaoLancadaFromApi {
    ObservacaoLancadaData observacaoLancada;
};

/// A line in the shared-sale document, with its complements and notes.
struct ProdutoLancadoFromApi {
    ProdutoLancadoData produtoLancado;
    std::vector<ComplementoLancadoFromApi> complementos;
    std::vector<ObservacaoLancadaFromApi> observacoesLancadas;
};

/// A shared table's sale as the table-sharing server keeps it: the sale row with every line, payment and
/// fee, removed and cancelled ones included.
struct VendaFromApiEntity {
    VendaData venda;
    std::vector<ProdutoLancadoFromApi> produtosLancados;
    std::vector<PagamentoData> pagamentos;
    std::vector<TaxaLancadaData> taxasLancadas;
};

} // namespace pdv
