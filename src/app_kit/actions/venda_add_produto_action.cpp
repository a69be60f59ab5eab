/*
 * Launches a product on a sale held in memory: the records are converted to domain objects, the
 * use case runs on them, and the new sale and line are converted back.
 */
#include "app_kit/actions/venda_add_produto_action.h"

#include "core/cardapio/domain/entities/produto_entity.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<AddProdutoOutputStruct> vendaAddProdutoAction(const Clock &clock, VendaEntityStruct venda,
                                                          ProdutoEntityStruct produto, UsuarioPdvEntityStruct usuario) {
    try {
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        // The use case is a temporary that ends with this statement, as the work is done without
        // suspending; the result carries both the sale and the line.
        const VendaDomain::ProdutoAlterado added = AddProdutoLancadoUseCase(clock).execute(
            ProdutoEntity::fromStruct(produto), UsuarioPdvEntity::fromStruct(usuario), *sale);
        AddProdutoOutputStruct out(VendaDomainPresenter::toStruct(*added.venda), added.produto.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaAddProdutoAction falhou"), e);
        // Throws the same exception on, because this output has no failure flag: the caller must
        // handle the error itself.
        throw;
    }
}

} // namespace pdv
