#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>

namespace pdv {

/// What one payment means took in a cash operation.
struct SomaVendaMeioPagamento {
    QString nomeMeioPagamento{};
    QString nomeFormaPagamentoFiscal{};
    QString meioPagamentoId{};
    double valorContabilizado = 0.0;

    [[nodiscard]] static SomaVendaMeioPagamento fromJson(const Json &json);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const SomaVendaMeioPagamento &, const SomaVendaMeioPagamento &) = default;
};

} // namespace pdv
