#pragma once

#include "core/caixa/domain/enums/status_operacao_caixa.h"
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
    StatusOperacaoCaixa status = StatusOperacaoCaixa::aberto;
    QString empresaId{};
    QString abertoPorId{};
    QString terminalId{};
    QDateTime dataAbertura{};
    int dataAberturaMicros = 0;   // below dataAbertura's millisecond
    QString nomeEmpresa{};
    QString codigoTerminal{};
    std::optional<ResumoFechamento> resumoFechamento{};   // only once the operation is closed
    ResumoOperacao resumoOperacao{};
    ResumoCaixa resumoCaixa{};
    ResumoPagamentos resumoPagamentos{};
    /// Absent when the back office sent none; an empty list when it sent an empty one.
    std::optional<std::vector<TotalProdutoVendido>> totalProdutosVendidos{};
    std::optional<std::vector<TotalComplementoVendido>> totalAdicionaisVendidos{};

    /// "status" is read first, so an unsupported status is what the caller hears about, whatever else
    /// is wrong.
    [[nodiscard]] static OperacaoCaixa fromJson(const Json &json);
    /// Absent values are written as null under their key.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const OperacaoCaixa &, const OperacaoCaixa &) = default;
};

} // namespace pdv
