#pragma once

#include "database/local_db/schema/cardapio.h"
#include "database/local_db/schema/complemento_lancado.h"

#include <optional>

namespace pdv {

/// A stored complement of a launched line with its menu complement. The menu row may be gone (deleted
/// from the registry since the sale); the stored row alone still describes what was sold.
struct ComplementoLancadoRow {
    ComplementoLancadoData complementoLancado{};
    std::optional<ComplementoProdutoData> complemento{};

    bool operator==(const ComplementoLancadoRow &) const = default;
};

} // namespace pdv
