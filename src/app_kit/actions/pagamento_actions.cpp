/*
 * Cancels one payment of a sale: the struct becomes a domain sale, the use case cancels and
 * stores, and the stored sale goes back as a struct. The kind of sale, not the table setting
 * alone, picks where this happens. A failure is kept in the try and turned into the log entry and
 * failed answer after it.
 */
#include "app_kit/actions/pagamento_actions.h"

#include "app_kit/actions/venda_actions_context.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyVendaOutputStruct>
pagamentoCancelPagamentoAction(std::shared_ptr<const AppDatabaseSource> databases, const Clock &clock,
                               VendaEntityStruct venda, UsuarioPdvEntityStruct usuario, QString pagamentoId,
                               MesaRemoteFactories remote) {
    std::exception_ptr failure;
    try {
        // A counter sale never leaves the terminal, whatever table sharing says.
        const std::shared_ptr<CancelPaymentUseCase> useCase =
            makeCancelPayment(localizacaoPorTipoVenda(venda), std::move(databases), clock, remote);
        VendaPtr domain = VendaDomainMapper::fromStruct(venda, clock);
        UsuarioPdvEntity canceller = UsuarioPdvEntity::fromStruct(usuario);
        QCoro::Task<VendaPtr> cancelling = useCase->execute(std::move(domain), std::move(pagamentoId),
                                                             std::move(canceller));
        // The answer is built from this returned sale, since `domain` was moved into the use case
        // and must not be read again.
        const VendaPtr stored = co_await std::move(cancelling);
        VendaEntityStruct lida = VendaDomainPresenter::toStruct(*stored);
        co_return TryModifyVendaOutputStruct(true, QStringLiteral("Pagamento cancelado"), std::move(lida));
    } catch (...) {
        // Catches exceptions of types outside std::exception too, so the promise never to throw
        // doesn't depend on what is thrown inside the try.
        failure = std::current_exception();
    }
    LogService::e(QStringLiteral("(PAGAMENTO): pagamentoCancelPagamentoAction falhou"), failure);
    co_return TryModifyVendaOutputStruct(false, errorText(failure));
}

} // namespace pdv
