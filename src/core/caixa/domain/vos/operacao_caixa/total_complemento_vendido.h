#pragma once

#include <QString>

namespace pdv {

/// One add-on sold in a cash operation, with its units.
struct TotalComplementoVendido {
    QString nome{};
    double quantidade = 0.0;
};

} // namespace pdv
