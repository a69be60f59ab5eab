#pragma once

#include "shared/helpers/json_fwd.h"

namespace pdv {

/// The cash drawer of a cash operation: what went in and out besides the sales, and what should be in it.
struct ResumoCaixa {
    double totalSuprimento = 0.0;
    double totalSangria = 0.0;
    double valorLiquidoDinheiroCaixa = 0.0;   // the cash expected in the drawer

    [[nodiscard]] static ResumoCaixa fromJson(const Json &json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ResumoCaixa &, const ResumoCaixa &) = default;
};

} // namespace pdv
