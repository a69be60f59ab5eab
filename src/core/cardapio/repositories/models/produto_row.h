#pragma once

#include "database/local_db/schema/cardapio.h"

namespace pdv {

/// A stored product with the row of its product group.
struct ProdutoRow {
    ProdutoData produto;
    GrupoProduto grupoProdutos;

    bool operator==(const ProdutoRow &) const = default;
};

} // namespace pdv
