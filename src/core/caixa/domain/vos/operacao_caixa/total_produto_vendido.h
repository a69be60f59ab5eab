#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>

namespace pdv {

/// One product sold in a cash operation, with its units and net value.
struct TotalProdutoVendido {
    QString nome{};
    double valorLiquidoFinal = 0.0;
    double quantidade = 0.0;

    [[nodiscard]] static TotalProdutoVendido fromJson(const Json &json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const TotalProdutoVendido &, const TotalProdutoVendido &) = default;
};

} // namespace pdv
