/*
 * Rebuilds the domain sale from the screen's struct, lets it replace the line, and presents the
 * result as a struct again, so the domain's own rules decide the change.
 */
#include "app_kit/actions/helper_update_produto_in_venda.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<VendaEntityStruct> helperUpdateProdutoInVenda(const Clock &clock, VendaEntityStruct venda,
                                                          ProdutoLancadoEntityStruct produtoLancado) {
    try {
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        // The answer is built from the sale that updateProdutoLancado returns, not from `sale`,
        // which is only its starting point.
        VendaEntityStruct changed = VendaDomainPresenter::toStruct(
            *sale->updateProdutoLancado(clock, ProdutoLancadoMapper::fromStruct(produtoLancado)));
        co_return changed;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): helperUpdateProdutoInVenda falhou"), e);
        throw;
    }
}

} // namespace pdv
