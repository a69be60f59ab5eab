/*
 * Takes a payment into a sale in the place where that kind of sale lives. A sale with nothing due
 * is answered before a use case is built; otherwise the use case processes the typed amount and
 * its returned sale decides the answer. "Already paid" is an ordinary answer and is not logged,
 * while an exception is logged and its text returned.
 */
#include "app_kit/actions/pagamento_new_pagamento_action.h"

#include "core/pagamento/domain/entities/meio_pagamento_entity.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyVendaOutputStruct> pagamentoNewPagamentoAction(VendaActionsContext context,
                                                                    VendaEntityStruct venda,
                                                                    UsuarioPdvEntityStruct usuario,
                                                                    MeioPagamentoEntityStruct meioPagamento,
                                                                    double valorDigitado) {
    QString failure;
    try {
        // Held for the whole call, because the check after the payment compares this pointer with
        // the returned one.
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, context.clock);
        // Nothing left to pay: a further payment would only be change, and answering that it was added
        // would tell the operator something false.
        if (sale->totalNaoPago() <= SaleValue::fromDouble(0)) {
            // With 0 left, or less, the call ends here; with 10.00 left it goes on to the use
            // case.
            TryModifyVendaOutputStruct jaPaga(false, QStringLiteral("Venda já está paga"));
            co_return jaPaga;
        }
        const std::shared_ptr<ProcessPaymentUseCase> useCase = makeProcessPaymentUseCase(
            localizacaoPorTipoVenda(venda), context.databases, context.payments, context.clock, context.remote);
        QCoro::Task<VendaPtr> paying = useCase->execute(MeioPagamentoEntity::fromStruct(meioPagamento), sale,
                                                        UsuarioPdvEntity::fromStruct(usuario), valorDigitado);
        const VendaPtr paga = co_await std::move(paying);
        // The use case hands back the very sale it was given when it found nothing left to pay.
        if (paga == sale) {
            // The comparison is of pointers, not of contents, so it works only while the same
            // `sale` pointer is passed to execute.
            TryModifyVendaOutputStruct jaPaga(false, QStringLiteral("Venda já está paga"));
            co_return jaPaga;
        }
        // Reached only with a different sale object, which is the one presented to the screen.
        TryModifyVendaOutputStruct out(true, QStringLiteral("Pagamento adicionado"), VendaDomainPresenter::toStruct(*paga));
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(PAGAMENTO): pagamentoNewPagamentoAction falhou"), e);
        failure = errorText(e);
    }
    TryModifyVendaOutputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
