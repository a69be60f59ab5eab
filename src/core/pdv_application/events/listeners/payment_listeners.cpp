/*
 * Carries a card result from the acquirer's event to the payment screen in two hops. The Stone and
 * Cielo handlers turn a success into PaymentSuccessfulByTefId and any other status into a failure
 * navigation on the terminal's last TEF sale. The success handler then finds the sale by its TEF
 * id, confirms the payment in the store that holds it, reads it again and emits the success
 * navigation. Handlers run as detached coroutines that share ownership of the repository factory
 * and the event, so they do not depend on the listener object.
 */
#include "core/pdv_application/events/listeners/payment_listeners.h"

#include "core/pagamento/domain/adquirente.h"
#include "core/pdv_application/events/events/card_payment_processed_events.h"
#include "core/pdv_application/events/events/payment_events.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <optional>

namespace pdv {

namespace {

using PaymentListenerVendas = std::shared_ptr<const VendaRepositoryFactory>;

const QString kPaymentListenerTag = QStringLiteral("(PAGAMENTO): ");

QString paymentEventJsonLine(const Json &json) { return QString::fromStdString(json.dump()); }

// The table-sharing server is asked first because a shared table lives only there; when it can't answer
// (offline, no address, an error) the local database still holds every counter sale, so its failure only
// counts as "not there".
QCoro::Task<std::optional<VendaRow>> lastRemoteVendaWithTef(PaymentListenerVendas vendas, QString terminalId) {
    std::optional<VendaRow> row;
    std::exception_ptr failure;
    try {
        // The factory call sits inside the try because it can throw as well, for instance without
        // a server address.
        const std::shared_ptr<VendaLocalOrRemoteRepository> remote = (*vendas)(PersistenceLocation::remote);
        row = co_await remote->getLastVendaWithTefPayment(terminalId);
    } catch (...) {
        failure = std::current_exception();
    }
    // An empty row has two causes: the server answered that it has no such sale, or the read
    // failed. Only the second is logged; the caller goes on to the local database in both cases.
    if (failure) {
        LogService::w(kPaymentListenerTag + QStringLiteral("Last TEF sale not read from the server: ") +
                      errorText(failure));
    }
    co_return row;
}

// The terminal id is read once, before the first suspension, so both stores are asked about the
// same terminal. Unlike the server's, an error from the local store is not absorbed and reaches
// the caller, as does the not-found error when neither store has a sale.
QCoro::Task<VendaEntityStruct> lastVendaWithTef(PaymentListenerVendas vendas) {
    const QString terminalId = TovraAppState::terminalId();
    std::optional<VendaRow> row = co_await lastRemoteVendaWithTef(vendas, terminalId);
    if (!row) {
        const std::shared_ptr<VendaLocalOrRemoteRepository> local = (*vendas)(PersistenceLocation::local);
        row = co_await local->getLastVendaWithTefPayment(terminalId);
    }
    if (!row) throw NotFoundDomainError(QStringLiteral("Erro ao recuperar venda"));
    co_return VendaDomainPresenter::fromRowToStruct(*row);
}

// The sale shown with a failure is the terminal's last one with a TEF payment, not one looked up
// by the result's TEF id. If no sale is found the lookup throws before the emit, so no event goes
// out.
QCoro::Task<> navigateOnFail(PaymentListenerVendas vendas, QString message) {
    VendaEntityStruct venda = co_await lastVendaWithTef(vendas);
    AppEventBus::emit(NavigateOnPaymentFailEvent(std::move(venda), std::move(message)));
}

// A failure while handling a result still has to reach the operator, who is waiting on the payment
// screen: the error's text becomes the failure shown.
QCoro::Task<> reportHandlingFailure(PaymentListenerVendas vendas, std::exception_ptr failure) {
    LogService::e(kPaymentListenerTag + QStringLiteral("Payment processing failed: "), failure);
    // This looks the sale up afresh, also when the failure came from that same lookup. An error
    // thrown here leaves through the calling handler to detach.
    co_await navigateOnFail(vendas, errorText(failure));
}

// Success is branched off before this is called, so the last line serves Unkown: Aborted gives
// "Pagamento cancelado", Unkown gives "Erro ao processar pagamento".
QString stoneFailureMessage(PaymentResultStatus status) {
    if (status == PaymentResultStatus::Aborted) return QStringLiteral("Pagamento cancelado");
    if (status == PaymentResultStatus::Unauthorized) return QStringLiteral("Pagamento não autorizado");
    return QStringLiteral("Erro ao processar pagamento");
}

QCoro::Task<> handleStone(PaymentListenerVendas vendas, std::shared_ptr<const StonePaymentProcessedEvent> event) {
    LogService::i(kPaymentListenerTag + QStringLiteral("Stone payment result: ") + paymentEventJsonLine(event->toJson()));
    std::exception_ptr failure;
    try {
        if (event->status() == PaymentResultStatus::Success) {
            // This only announces the approval; the stored payment is confirmed later by
            // handleSuccess. The acquirer's CNPJ comes from the fixed Stone entry, not from the
            // event.
            AppEventBus::emit(PaymentSuccessfulByTefId(event->paymentTefId(), true, event->codigoAutorizacao(),
                                                       cnpj(Adquirente::Stone), TipoIntegracaoPagamento::Integrado,
                                                       event->brand()));
        } else {
            const QString message = stoneFailureMessage(event->status());
            LogService::w(kPaymentListenerTag + QStringLiteral("Payment failed: ") + message);
            co_await navigateOnFail(vendas, message);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // C++ forbids co_await inside a catch handler, so the exception is kept in a variable and
    // reported once the handler has ended.
    if (failure) co_await reportHandlingFailure(vendas, failure);
}

// Follows the same path as handleStone, but the authorization code is optional and becomes an
// empty string when absent. The failure text is the event's own reason, and the generic text
// replaces it only when there is no reason at all; a reason that is present but empty is passed on
// as it is.
QCoro::Task<> handleCielo(PaymentListenerVendas vendas, std::shared_ptr<const CieloPaymentProcessedEvent> event) {
    LogService::i(kPaymentListenerTag + QStringLiteral("Cielo payment result: ") + paymentEventJsonLine(event->toJson()));
    std::exception_ptr failure;
    try {
        if (event->status() == PaymentResultStatus::Success) {
            AppEventBus::emit(PaymentSuccessfulByTefId(
                event->paymentTefId(), true, event->codigoAutorizacao().value_or(QString()), cnpj(Adquirente::Cielo),
                TipoIntegracaoPagamento::Integrado, event->brand()));
        } else {
            const QString message = event->failureReason().value_or(QStringLiteral("Erro no pagamento"));
            LogService::w(kPaymentListenerTag + QStringLiteral("Cielo payment failed: ") + message);
            co_await navigateOnFail(vendas, message);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await reportHandlingFailure(vendas, failure);
}

// The row travels with the store it came from, because the confirmation has to be written to that
// same store.
struct VendaPorTefLocalizada {
    VendaRow row;
    PersistenceLocation location;
};

// Treats a failed server read as "not there", like lastRemoteVendaWithTef, so that
// findVendaByTefId can still try the local database.
QCoro::Task<std::optional<VendaRow>> remoteVendaByTefId(PaymentListenerVendas vendas, QString tefId) {
    std::optional<VendaRow> row;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<VendaLocalOrRemoteRepository> remote = (*vendas)(PersistenceLocation::remote);
        row = co_await remote->getVendaByTefIdentifier(tefId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::w(kPaymentListenerTag + QStringLiteral("Sale by TEF id not read from the server: ") +
                      errorText(failure));
    }
    co_return row;
}

// A sale found on the server wins and the local database is then not read. The result is empty
// only after the local store has also answered without a row; a local error is thrown instead.
QCoro::Task<std::optional<VendaPorTefLocalizada>> findVendaByTefId(PaymentListenerVendas vendas, QString tefId) {
    std::optional<VendaRow> remote = co_await remoteVendaByTefId(vendas, tefId);
    if (remote) co_return VendaPorTefLocalizada{std::move(*remote), PersistenceLocation::remote};
    const std::shared_ptr<VendaLocalOrRemoteRepository> local = (*vendas)(PersistenceLocation::local);
    std::optional<VendaRow> row = co_await local->getVendaByTefIdentifier(tefId);
    if (!row) co_return std::nullopt;
    co_return VendaPorTefLocalizada{std::move(*row), PersistenceLocation::local};
}

// The steps depend on their order: find the sale, confirm in its store, read it again, then
// navigate. Any failure along the way throws before the emit, so the screen is not told of a
// success that was not confirmed.
QCoro::Task<> confirmAndNavigate(PaymentListenerVendas vendas, std::shared_ptr<const PaymentSuccessfulEvent> event) {
    // Only the derived event carries the TEF id, and without one there is nothing to search by, so
    // a plain PaymentSuccessfulEvent ends as a sale not found.
    const auto *byTefId = dynamic_cast<const PaymentSuccessfulByTefId *>(event.get());
    if (!byTefId) throw NotFoundDomainError(QStringLiteral("Erro ao recuperar venda"));
    const QString tefId = byTefId->tefId;
    const std::optional<VendaPorTefLocalizada> encontrada = co_await findVendaByTefId(vendas, tefId);
    if (!encontrada) throw NotFoundDomainError(QStringLiteral("Erro ao recuperar venda"));
    const PersistenceLocation location = encontrada->location;
    const std::shared_ptr<VendaLocalOrRemoteRepository> repositorio = (*vendas)(location);
    ConfirmTefPaymentUseCase confirm(repositorio);
    // The integration type is set here and the event's own is not read; both emitters above send
    // the same Integrado value.
    ConfirmTefPayment confirmacao{tefId, event->codigoAutorizacao, event->cnpjAdquirente,
                                  TipoIntegracaoPagamento::Integrado, event->cardBrand};
    co_await confirm.execute(std::move(confirmacao));
    // The row found earlier predates the confirmation, so the sale is read again from the same
    // repository to give the screen its state after the write.
    const std::optional<VendaRow> relida = co_await repositorio->getVendaByTefIdentifier(tefId);
    if (!relida) throw NotFoundDomainError(QStringLiteral("Erro ao recuperar venda"));
    AppEventBus::emit(NavigateOnPaymentSuccessEvent(VendaDomainPresenter::fromRowToStruct(*relida), event->shouldNotify));
}

// Errors end in the log here. No failure navigation follows, unlike in the handlers of the
// acquirer results.
QCoro::Task<> handleSuccess(PaymentListenerVendas vendas, std::shared_ptr<const PaymentSuccessfulEvent> event) {
    LogService::i(kPaymentListenerTag + QStringLiteral("Payment approved: ") + event->name());
    std::exception_ptr failure;
    try {
        co_await confirmAndNavigate(vendas, event);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) LogService::e(kPaymentListenerTag + QStringLiteral("Payment processing failed: "), failure);
}

} // namespace

StonePaymentProcessedListener::StonePaymentProcessedListener(VendaRepositoryFactory vendas)
    : m_vendas(std::make_shared<const VendaRepositoryFactory>(std::move(vendas))) {}

void StonePaymentProcessedListener::listen() {
    if (m_subscription.active()) return;
    // The lambda captures the shared factory instead of the listener, and each event starts its
    // own coroutine, so a second result can be handled while the first is still suspended.
    m_subscription = AppEventBus::on<StonePaymentProcessedEvent>().listen(
        [vendas = m_vendas](const std::shared_ptr<const StonePaymentProcessedEvent> &event) {
            detach(handleStone(vendas, event), kPaymentListenerTag);
        });
}

CieloPaymentProcessedListener::CieloPaymentProcessedListener(VendaRepositoryFactory vendas)
    : m_vendas(std::make_shared<const VendaRepositoryFactory>(std::move(vendas))) {}

void CieloPaymentProcessedListener::listen() {
    if (m_subscription.active()) return;
    m_subscription = AppEventBus::on<CieloPaymentProcessedEvent>().listen(
        [vendas = m_vendas](const std::shared_ptr<const CieloPaymentProcessedEvent> &event) {
            detach(handleCielo(vendas, event), kPaymentListenerTag);
        });
}

PaymentSuccesfulListenner::PaymentSuccesfulListenner(VendaRepositoryFactory vendas)
    : m_vendas(std::make_shared<const VendaRepositoryFactory>(std::move(vendas))) {}

void PaymentSuccesfulListenner::listen() {
    if (m_subscription.active()) return;
    // The subscription names the base type, which is why confirmAndNavigate has to recover the TEF
    // id with a cast.
    m_subscription = AppEventBus::on<PaymentSuccessfulEvent>().listen(
        [vendas = m_vendas](const std::shared_ptr<const PaymentSuccessfulEvent> &event) {
            detach(handleSuccess(vendas, event), kPaymentListenerTag);
        });
}

} // namespace pdv
