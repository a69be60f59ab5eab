#pragma once

#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "core/pessoa/infra/models/usuario_pdv_row.h"
#include "database/local_db/schema/venda_pagamento.h"

#include <optional>

namespace pdv {

/// A stored payment with its payment means and the users who took it and, once cancelled, cancelled it.
struct PagamentoRow {
    PagamentoData pagamento{};
    MeioPagamentoRow meioPagamento{};
    UsuarioPdvRow realizadoPor{};
    std::optional<UsuarioPdvRow> canceladoPor{};

    bool operator==(const PagamentoRow &) const = default;
};

} // namespace pdv
