#pragma once

namespace pdv {

/// The sales of a cash operation, as the back office summed them.
struct ResumoOperacao {
    double totalProdutoBruto = 0.0;
    double totalLiquido = 0.0;
    double totalDescontoProdutos = 0.0;
    double totalAcrescimoProdutos = 0.0;
    double totalComplementoAumenta = 0.0;
    double totalComplementoDiminui = 0.0;
};

} // namespace pdv
