/*
 * Passes a hand-set unit price on to the sale together with the clock. Neither the price nor the
 * line id is checked here.
 */
#include "core/venda/application/use_cases/altera_preco_manualmente_use_case.h"

namespace pdv {

VendaDomain::ProdutoAlterado AlteraPrecoManualmenteUseCase::execute(const VendaDomain &venda,
                                                                    const QString &produtoLancadoId,
                                                                    double valorUnitario) const {
    return venda.alteraPrecoProdutoManualmente(m_clock, produtoLancadoId, valorUnitario);
}

} // namespace pdv
