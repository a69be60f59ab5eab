#pragma once

#include "core/caixa/domain/vos/operacao_caixa/resumo_caixa.h"
#include "core/caixa/domain/vos/operacao_caixa/resumo_fechamento.h"
#include "core/caixa/domain/vos/operacao_caixa/resumo_operacao.h"
#include "core/caixa/domain/vos/operacao_caixa/resumo_pagamentos.h"
#include "core/caixa/domain/vos/operacao_caixa/total_complemento_vendido.h"
#include "core/caixa/domain/vos/operacao_caixa/total_produto_vendido.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// One cash operation of a terminal as the back office answers it; every total is the back office's.
struct OperacaoCaixa {
    std::optional<QString> id{};
    QString empresaId{};
    QString terminalId{};
    QDateTime dataAbertura{};
    QString nomeEmpresa{};
    QString codigoTerminal{};
    std::optional<ResumoFechamento> resumoFechamento{};   // only once the operation is closed
    ResumoOperacao resumoOperacao{};
    ResumoCaixa resumoCaixa{};
    ResumoPagamentos resumoPagamentos{};
    std::optional<std::vector<TotalProdutoVendido>> totalProdutosVendidos{};
    std::optional<std::vector<TotalComplementoVendido>> totalAdicionaisVendidos{};
};

} // namespace pdv
