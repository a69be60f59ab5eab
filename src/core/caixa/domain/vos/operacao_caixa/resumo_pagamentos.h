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

    [[nodiscard]] static ResumoPagamentos fromJson(const Json &json);
    /// Keys in the back office's order, which is not the fields' order.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ResumoPagamentos &, const ResumoPagamentos &) = default;
};

} // namespace pdv
