#pragma once

#include "shared/helpers/json_fwd.h"

#include <QtGlobal>

namespace pdv {

/// The sales of a cash operation, as the back office summed them.
struct ResumoOperacao {
    double totalProdutoBruto = 0.0;
    double totalLiquido = 0.0;
    double totalDescontoProdutos = 0.0;
    double totalAcrescimoProdutos = 0.0;
    double totalComplementoAumenta = 0.0;
    double totalComplementoDiminui = 0.0;
    qint64 countVendasEfetivadas = 0;
    qint64 countVendasCanceladas = 0;
    qint64 countProdutosVendidos = 0;

    [[nodiscard]] static ResumoOperacao fromJson(const Json &json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ResumoOperacao &, const ResumoOperacao &) = default;
};

} // namespace pdv
