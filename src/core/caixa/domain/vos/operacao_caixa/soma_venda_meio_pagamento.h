#pragma once

#include <QString>

namespace pdv {

/// What one payment means took in a cash operation.
struct SomaVendaMeioPagamento {
    QString nomeMeioPagamento{};
    double valorContabilizado = 0.0;
};

} // namespace pdv
