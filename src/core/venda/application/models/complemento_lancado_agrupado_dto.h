#pragma once

#include <QString>

namespace pdv {

/// Equal complements of a grouped bill row, merged: the quantities and totals summed.
struct ComplementoLancadoAgrupadoDto {
    QString nome{};
    double quantidade = 0;
    double valorUnitario = 0;   // valorTotal ÷ quantidade, or 0 without a quantity
    double valorTotal = 0;
    QString tipoImpactoPreco{};   // "nenhum", "aumenta" or "diminui", as the receipt prints it
};

} // namespace pdv
