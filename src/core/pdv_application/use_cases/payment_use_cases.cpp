/*
 * Takes, cancels and confirms payments of a sale. Taking and cancelling derive a changed sale from
 * the given one and pass it to storeAndRead, which saves it through the dispatcher and returns the
 * repository's copy, so a caller goes on with the returned sale, not the one it passed in. A TEF
 * payment is converted before that store and handed to the payment service after it. Its
 * confirmation arrives as a separate call that goes straight to the repository.
 */
#include "core/pdv_application/use_cases/payment_use_cases.h"

#include "core/pagamento/domain/ports/i_payment_service.h"
#include "core/pdv_application/dispatchers/upsert_venda_dispatcher.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/venda/application/use_cases/ensure_authorized.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/errors/venda_already_paid.h"
#include "shared/errors/errors.h"

#include <optional>

namespace pdv {

namespace {

// The table-sharing server answers a save with nothing, so the stored form is always read back: the
// screen then shows what another terminal would see.
QCoro::Task<VendaPtr> storeAndRead(std::shared_ptr<UpsertVendaDispatcher> dispatcher,
                                   std::shared_ptr<VendaLocalOrRemoteRepository> vendas, VendaPtr venda) {
    co_await dispatcher->dispatch(venda);
    const QString vendaId = venda->id();
    const std::optional<VendaRow> row = co_await vendas->getVendaById(vendaId);
    // The dispatch has already completed here, so this error does not mean that the sale was left
    // unsaved.
    if (!row) throw NotFoundDomainError(QStringLiteral("Erro ao recuperar venda"));
    co_return VendaDomainMapper::fromRow(*row);
}

} // namespace

ProcessPaymentUseCase::ProcessPaymentUseCase(std::shared_ptr<UpsertVendaDispatcher> dispatcher,
                                             std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                                             std::shared_ptr<IPaymentService> payments, const Clock &clock)
    : m_dispatcher(std::move(dispatcher)), m_vendas(std::move(vendas)), m_payments(std::move(payments)),
      m_clock(clock) {}

QCoro::Task<VendaPtr> ProcessPaymentUseCase::execute(MeioPagamentoEntity meioPagamento, VendaPtr venda,
                                                     UsuarioPdvEntity usuario, double valor) {
    // Stays empty only when addNewPagamento throws VendaAlreadyPaid, which makes it the mark of a
    // sale already paid; any other exception leaves the coroutine.
    std::optional<VendaDomain::PagamentoResultante> adicionado;
    try {
        adicionado.emplace(venda->addNewPagamento(m_clock, meioPagamento, usuario, valor));
    } catch (const VendaAlreadyPaid &) {
        // Nothing left to pay: not a failure, and nothing to store.
    }
    if (!adicionado) co_return venda;
    // Means that cannot go through TEF end here: the payment is stored as added and processPayment
    // is not called.
    if (!m_payments->canProceedWithTef(meioPagamento)) {
        VendaPtr armazenada = co_await storeAndRead(m_dispatcher, m_vendas, adicionado->venda);
        co_return armazenada;
    }
    const QString tefIdentifier = m_payments->generateTefIdentifier();
    const Adquirente adquirente = m_payments->adquirente();
    // Works on the sale that already holds the new payment and finds it by id. Only the converted
    // form is stored, never the one in between.
    const VendaDomain::PagamentoResultante convertido =
        adicionado->venda->convertPaymentToTef(m_clock, adicionado->pagamento.id(), tefIdentifier, adquirente);
    VendaPtr armazenada = co_await storeAndRead(m_dispatcher, m_vendas, convertido.venda);
    PagamentoEntity pagamento = convertido.pagamento;
    // Must stay after the store. If it throws, the caller gets the exception instead of the sale,
    // and nothing here undoes the stored payment.
    co_await m_payments->processPayment(std::move(pagamento));
    co_return armazenada;
}

CancelPaymentUseCase::CancelPaymentUseCase(std::shared_ptr<UpsertVendaDispatcher> dispatcher,
                                           std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                                           std::shared_ptr<UsuarioPdvDataProvider> provider,
                                           std::shared_ptr<const CanRemoverPagamentoPolicy> policy, const Clock &clock)
    : UserPolicyAuthorizer(std::move(provider), std::move(policy)), m_dispatcher(std::move(dispatcher)),
      m_vendas(std::move(vendas)), m_clock(clock) {}

QCoro::Task<VendaPtr> CancelPaymentUseCase::execute(VendaPtr venda, QString pagamentoId, UsuarioPdvEntity usuario) {
    ensureAuthorized(*this, usuario);
    const VendaPtr cancelada = venda->cancelPagamento(m_clock, pagamentoId, usuario);
    VendaPtr armazenada = co_await storeAndRead(m_dispatcher, m_vendas, cancelada);
    co_return armazenada;
}

ConfirmTefPaymentUseCase::ConfirmTefPaymentUseCase(std::shared_ptr<VendaLocalOrRemoteRepository> vendas)
    : m_vendas(std::move(vendas)) {}

QCoro::Task<> ConfirmTefPaymentUseCase::execute(ConfirmTefPayment confirmacao) {
    // Nothing is read back, so a caller that shows the sale has to load it again.
    co_await m_vendas->confirmTefPayment(std::move(confirmacao));
}

} // namespace pdv
