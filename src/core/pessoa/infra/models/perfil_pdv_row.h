#pragma once

#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "database/local_db/schema/pessoa.h"

#include <vector>

namespace pdv {

/// A stored profile with the payment means it grants, each with its fiscal form.
struct PerfilPdvRow {
    PerfilPdvData perfilPdv{};
    std::vector<MeioPagamentoRow> meiosPagamento{};

    bool operator==(const PerfilPdvRow &) const = default;
};

} // namespace pdv
