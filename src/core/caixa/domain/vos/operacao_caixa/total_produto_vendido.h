#pragma once

#include <QString>

namespace pdv {

/// One product sold in a cash operation, with its units and net value.
struct TotalProdutoVendido {
    QString nome{};
    double quantidade = 0.0;
    double valorLiquidoFinal = 0.0;
};

} // namespace pdv
