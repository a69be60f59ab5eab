#pragma once

#include "core/caixa/domain/vos/operacao_caixa/soma_venda_meio_pagamento.h"

#include <vector>

namespace pdv {

/// The payments of a cash operation, by payment means.
struct ResumoPagamentos {
    double totalDinheiro = 0.0;
    double total = 0.0;
    double totalTroco = 0.0;
    double totalLiquido = 0.0;
    std::vector<SomaVendaMeioPagamento> meiosPagamento{};
};

} // namespace pdv
