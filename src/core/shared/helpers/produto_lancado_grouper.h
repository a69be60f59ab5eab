#pragma once

#include "core/venda/application/models/produto_lancado_agrupado_dto.h"

#include <vector>

namespace pdv {

class ProdutoLancadoEntity;

/// Which lines count as equal: `ui` (the bill on screen) keeps notes apart; `print` (the summary
/// receipt) ignores notes and the complements that do not move the price.
enum class GroupingStrategy { ui, print };

/// Folds the equal lines of a sale into one row each, so that three launches of one dish show as one
/// row of quantity 3.
class ProdutoLancadoGrouper {
public:
    /// The lines that are not removed, grouped when they agree on the product, the complements, the
    /// notes (ui only; compared trimmed, blank runs collapsed and case ignored), the unit price to 3
    /// places, the discount and the increase (kind and value to 4 places) and whether they were launched
    /// before. Rows come in the order of their first line.
    [[nodiscard]] static std::vector<ProdutoLancadoAgrupadoDto>
    groupByProduct(const std::vector<ProdutoLancadoEntity> &produtos, GroupingStrategy strategy = GroupingStrategy::ui);
};

} // namespace pdv
