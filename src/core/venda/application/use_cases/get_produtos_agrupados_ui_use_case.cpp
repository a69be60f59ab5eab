/*
 * Regroups the sale's valid lines on each call with the ui strategy. No result is kept, so a
 * changed sale needs a new call.
 */
#include "core/venda/application/use_cases/get_produtos_agrupados_ui_use_case.h"

#include "core/shared/helpers/produto_lancado_grouper.h"
#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

std::vector<ProdutoLancadoAgrupadoDto> GetProdutosAgrupadosUiUseCase::execute(const VendaDomain &venda) {
    return ProdutoLancadoGrouper::groupByProduct(venda.produtosLancadosValidos(), GroupingStrategy::ui);
}

} // namespace pdv
