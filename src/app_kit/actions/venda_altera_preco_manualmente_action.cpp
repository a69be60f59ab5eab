/*
 * Changes the unit price of one line of a sale in memory and answers with the new sale and line,
 * or with the error text. The sale is rebuilt as a domain object for the change and presented as a
 * record again afterwards.
 */
#include "app_kit/actions/venda_altera_preco_manualmente_action.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/use_cases/altera_preco_manualmente_use_case.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyVendaProdutoOutputStruct> vendaAlteraPrecoManualmenteAction(const Clock &clock,
                                                                                 VendaEntityStruct venda,
                                                                                 QString produtoLancadoId,
                                                                                 double valorUnitario) {
    QString failure;
    try {
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        // The line is picked by its id, and the price goes to the use case unchecked, so a refusal
        // has to come from there as an exception. The handler then turns it into the message.
        const VendaDomain::ProdutoAlterado changed =
            AlteraPrecoManualmenteUseCase(clock).execute(*sale, produtoLancadoId, valorUnitario);
        TryModifyVendaProdutoOutputStruct out(true, QStringLiteral("Preço do produto alterado com sucesso"),
                                              VendaDomainPresenter::toStruct(*changed.venda),
                                              changed.produto.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaAlteraPrecoManualmenteAction falhou"), e);
        failure = errorText(e);
    }
    // The failed answer holds no sale or line, so the success flag must be looked at before either
    // is used.
    TryModifyVendaProdutoOutputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
