#pragma once

#include "core/pessoa/infra/models/usuario_pdv_row.h"
#include "core/venda/infra/models/complemento_lancado_row.h"
#include "core/venda/infra/models/observacao_produto_lancada_row.h"
#include "database/local_db/schema/cardapio.h"
#include "database/local_db/schema/produto_lancado.h"

#include <optional>
#include <vector>

namespace pdv {

/// A stored line of a sale with the rows it names. The menu product and its group may be gone from the
/// registry since the sale; the line still carries the product's id and name as sold.
struct ProdutoLancadoRow {
    ProdutoLancadoData produtoLancado{};
    std::optional<ProdutoData> produto{};
    UsuarioPdvRow lancadoPor{};
    std::optional<UsuarioPdvRow> removidoPor{};
    std::optional<GrupoProduto> grupoProduto{};
    std::vector<ComplementoLancadoRow> complementos{};
    std::vector<ObservacaoProdutoLancadaRow> observacoes{};

    bool operator==(const ProdutoLancadoRow &) const = default;
};

} // namespace pdv
