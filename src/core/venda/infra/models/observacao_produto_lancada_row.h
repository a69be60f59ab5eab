#pragma once

#include "database/local_db/schema/complemento_lancado.h"

namespace pdv {

/// A stored note of a launched line.
struct ObservacaoProdutoLancadaRow {
    ObservacaoLancadaData observacao{};

    bool operator==(const ObservacaoProdutoLancadaRow &) const = default;
};

} // namespace pdv
