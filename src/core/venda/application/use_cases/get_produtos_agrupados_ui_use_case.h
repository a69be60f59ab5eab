#pragma once

#include "core/venda/application/models/produto_lancado_agrupado_dto.h"

#include <vector>

namespace pdv {

class VendaDomain;

/// The bill as the sale screens show it: equal valid lines folded into one row each.
class GetProdutosAgrupadosUiUseCase {
public:
    /// The sale's valid lines grouped for the screen (notes kept apart); removed lines never show.
    [[nodiscard]] static std::vector<ProdutoLancadoAgrupadoDto> execute(const VendaDomain &venda);
};

} // namespace pdv
