#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>

namespace pdv {

/// One add-on sold in a cash operation, with its units.
struct TotalComplementoVendido {
    QString nome{};
    double quantidade = 0.0;

    [[nodiscard]] static TotalComplementoVendido fromJson(const Json &json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const TotalComplementoVendido &, const TotalComplementoVendido &) = default;
};

} // namespace pdv
