/*
 * A payment is matched to a processor by its fiscal form and handed to the terminal of Stone,
 * Cielo or PagBank. For Stone and Cielo the work ends once the request is sent. PagBank holds a
 * process-wide lock, shows the checkout dialog and listens to the terminal's events until an
 * approval, a refused start or a cancel releases the attempt. Release always comes before
 * completion of the promise that processPayment waits on. The factories at the end assemble each
 * handler with its processors and bridges.
 */
#include "infrastructure/platform/acquirer/adquirente_handlers.h"

#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "core/pdv_application/events/events/payment_events.h"
#include "infrastructure/platform/acquirer/checkout_overlay_controller.h"
#include "infrastructure/platform/acquirer/tef_identifier.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

#include <QPromise>
#include <qcorofuture.h>

namespace pdv {

namespace {

CreditCardOptions creditCardOptions(const MeioPagamentoEntity &meio) {
    return CreditCardOptions{meio.isParcelavel, meio.tipoParcelamento};
}

// The fold builds one processor for each listed type, from left to right, each with its own copy
// of the bridge. The order counts, because pickPaymentProcessor takes the first one that supports
// the form.
template <class... Processor, class Bridge>
PaymentProcessors processorsOf(Bridge bridge) {
    PaymentProcessors processors;
    (processors.push_back(std::make_unique<Processor>(bridge)), ...);
    return processors;
}

} // namespace

// The payment is taken by value, so it lives in the coroutine frame and meio stays valid across
// the await. The answer is dropped. An unsupported form or a bad Stone identifier still throws to
// the caller, while failures in sending are logged by the processor.
QCoro::Task<> SendAndForgetAdquirenteHandler::processPayment(PagamentoEntity pagamento) {
    const MeioPagamentoEntity &meio = pagamento.meioPagamento();
    PaymentProcessor &processor = pickPaymentProcessor(m_processors, meio.formaPagamentoFiscal.forma);
    const std::int64_t cents = pagamento.valor().toCents();
    std::optional<QString> tefIdentifier = pagamento.tefIdentifier();
    const CreditCardOptions options = creditCardOptions(meio);
    QCoro::Task<QVariant> processing = processor.process(cents, std::move(tefIdentifier), options);
    co_await std::move(processing);
}

// Stone's request carries the identifier as a 64-bit integer, so an alphanumeric one as used for
// the other two would be refused when the request is built.
QString StoneAdquirenteHandler::generateTefIdentifier() const { return generateStoneTefIdentifier(); }

QString CieloAdquirenteHandler::generateTefIdentifier() const { return generateAlphanumericTefIdentifier(); }

QString PagbankAdquirenteHandler::generateTefIdentifier() const { return generateAlphanumericTefIdentifier(); }

namespace {

const QString kPagbankTag = QStringLiteral("(PAGBANK): ");

// The lock shared by every PagBank handler: the pending completion of the running attempt and its
// subscription to the terminal's events.
struct PagbankAttempt {
    // Null means that the lock is free; paymentPending() reads nothing else.
    std::shared_ptr<QPromise<void>> pending;
    Subscription events;
};

PagbankAttempt &pagbankAttempt() {
    static PagbankAttempt attempt;
    return attempt;
}

// Unsubscribes and releases the lock; the pending wait is completed by the caller, after what has to
// happen before processPayment returns.
std::shared_ptr<QPromise<void>> releasePagbankAttempt() {
    PagbankAttempt &attempt = pagbankAttempt();
    attempt.events.cancel();
    attempt.events = Subscription();
    // The exchange empties the lock and hands over the promise in one step. With no attempt
    // running the result is null, which completePagbankWait accepts.
    return std::exchange(attempt.pending, nullptr);
}

void completePagbankWait(const std::shared_ptr<QPromise<void>> &pending) {
    if (pending) pending->finish();
}

QString trimmedText(const QVariantMap &event, const QString &key) { return event.value(key).toString().trimmed(); }

// The nsu comes first and the Pix id is the fallback. An nsu of two spaces with a pixTxIdCode of
// "abc" gives "abc"; when both are absent the result is empty.
QString pagbankCodigoAutorizacao(const QVariantMap &event) {
    const QString nsu = trimmedText(event, QStringLiteral("nsu"));
    if (!nsu.isEmpty()) return nsu;
    return trimmedText(event, QStringLiteral("pixTxIdCode"));
}

void handlePagbankEvent(const QVariantMap &event, const QString &tefIdentifier) {
    const QString type = event.value(QStringLiteral("event")).toString();
    const QVariant messageValue = event.value(QStringLiteral("message"));
    // An event without a message still needs a text for the dialog.
    const QString message = messageValue.isNull() ? QStringLiteral("Processando") : messageValue.toString();
    // Asking for the card wins over everything else: the terminal sends it on a result event too.
    if (message.contains(QLatin1String("APROXIME")) || message.contains(QLatin1String("INSIRA"))) {
        CheckoutOverlayController::emitEvent({CheckoutEventType::waitingCard, message});
        return;
    }
    if (type != QLatin1String("PAYMENT_RESULT")) {
        CheckoutOverlayController::emitEvent({CheckoutEventType::processing, message});
        return;
    }
    const QString transactionCode = event.value(QStringLiteral("transactionCode")).toString();
    const QString errorCode = event.value(QStringLiteral("errorCode")).toString();
    // Approval needs both the exact text "0000" and a transaction code. "0000" without a
    // transaction code is an error, and so is a missing errorCode, which reads as an empty text.
    if (errorCode != QLatin1String("0000") || transactionCode.isEmpty()) {
        // The lock stays: the operator retries or cancels from the dialog.
        CheckoutOverlayController::emitEvent({CheckoutEventType::error, message});
        return;
    }
    const BandeiraCartao brand = BandeiraCartao::fromSdk(event.value(QStringLiteral("cardBrand")).toString());
    CheckoutOverlayController::emitEvent({CheckoutEventType::success, message});
    // The lock is released before the event goes out, so paymentPending() is already false for
    // whoever receives it. The wait is finished last, so processPayment can't return before the
    // success has been emitted.
    const std::shared_ptr<QPromise<void>> pending = releasePagbankAttempt();
    AppEventBus::emit(PaymentSuccessfulByTefId(tefIdentifier, false, pagbankCodigoAutorizacao(event),
                                               PagbankAdquirenteHandler::cnpjAdquirente(),
                                               PagbankAdquirenteHandler::tipoIntegracao(), brand));
    completePagbankWait(pending);
}

// The parameters are copies held in the coroutine frame, but processor is a plain pointer into the
// handler's list, so the handler must outlive the call.
QCoro::Task<QVariant> startPagbankPayment(PaymentProcessor *processor, std::int64_t cents, QString tefIdentifier,
                                          CreditCardOptions options) {
    std::optional<QString> reference = std::move(tefIdentifier);
    QCoro::Task<QVariant> processing = processor->process(cents, std::move(reference), options);
    QVariant answer = co_await std::move(processing);
    co_return answer;
}

// A retry that doesn't start is only logged. The lock, the subscription and the original wait stay
// in place, so the operator can retry again or cancel.
QCoro::Task<> retryPagbankPayment(PaymentProcessor *processor, std::int64_t cents, QString tefIdentifier,
                                  CreditCardOptions options) {
    QCoro::Task<QVariant> starting = startPagbankPayment(processor, cents, std::move(tefIdentifier), options);
    const QVariant answer = co_await std::move(starting);
    if (answer.toString() != QLatin1String("STARTED")) {
        LogService::w(kPagbankTag + QStringLiteral("The terminal did not start the retry: ") + answer.toString());
    }
}

} // namespace

bool PagbankAdquirenteHandler::paymentPending() { return pagbankAttempt().pending != nullptr; }

QCoro::Task<> PagbankAdquirenteHandler::processPayment(PagamentoEntity pagamento) {
    const MeioPagamentoEntity meio = pagamento.meioPagamento();
    // Nothing suspends between this check and the taking of the lock below, so a second call on
    // the same thread can't slip in between.
    if (paymentPending()) throw StateError(QStringLiteral("Já existe um pagamento em andamento"));
    // The processor is picked before the lock is taken: an unsupported form throws here and leaves
    // no attempt pending.
    PaymentProcessor *processor = &pickPaymentProcessor(m_processors, meio.formaPagamentoFiscal.forma);

    auto pending = std::make_shared<QPromise<void>>();
    pending->start();
    // This future belongs to this attempt alone. The local pending pointer also identifies the
    // attempt later, when the shared slot may already hold another one.
    QFuture<void> ended = pending->future();
    pagbankAttempt().pending = pending;

    const std::int64_t cents = pagamento.valor().toCents();
    const QString tefIdentifier = pagamento.tefIdentifier().value_or(QString());
    const CreditCardOptions options = creditCardOptions(meio);
    // A retry answers on the same subscription, so its events reach the same handling.
    auto onRetry = [processor, cents, tefIdentifier, options]() {
        return retryPagbankPayment(processor, cents, tefIdentifier, options);
    };
    // The dialog keeps this callback, which uses the handler through this, so the handler must
    // live as long as the dialog can call it.
    auto onCancel = [this]() -> QCoro::Task<> { return cancelPayment(); };
    // The dialog opens before the first event is emitted, since the stream has no replay and
    // "starting" would otherwise be missed.
    CheckoutOverlayController::show(meio.nome, meio.formattedFormaFiscal(), std::move(onRetry), std::move(onCancel),
                                    pagamento.valor().toDouble());
    CheckoutOverlayController::emitEvent({CheckoutEventType::starting, QStringLiteral("Iniciando pagamento")});
    // Listening begins before the terminal is asked to start, so that its earliest events are not
    // lost.
    pagbankAttempt().events = m_events.receiveBroadcastStream().listen(
        [tefIdentifier](const QVariantMap &event) { handlePagbankEvent(event, tefIdentifier); });

    QVariant answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<QVariant> starting = startPagbankPayment(processor, cents, tefIdentifier, options);
        answer = co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is logged and not rethrown. An empty answer from a processor that caught its own
    // error takes the same way out, as it isn't "STARTED" either.
    if (failure) LogService::e(kPagbankTag + QStringLiteral("Payment not started: "), failure);
    // Only this attempt's own lock is released: a cancel may already have freed it for the next one.
    if ((failure || answer.toString() != QLatin1String("STARTED")) && pagbankAttempt().pending == pending) {
        LogService::w(kPagbankTag + QStringLiteral("The terminal did not start the payment: ") + answer.toString());
        completePagbankWait(releasePagbankAttempt());
    }
    // A refused start has already finished this future, so the await ends at once. After "STARTED"
    // it lasts until approval or cancel; a declined result leaves it waiting for a retry.
    co_await ended;
}

QCoro::Task<> PagbankAdquirenteHandler::cancelPayment() {
    std::exception_ptr failure;
    try {
        // The lock is still held during the abort, so a new payment is refused until the terminal
        // has answered or failed.
        QCoro::Task<> aborting = m_methods.abortPayment();
        co_await std::move(aborting);
    } catch (...) {
        failure = std::current_exception();
    }
    // A lost abort must not refuse every later PagBank payment until a restart.
    if (failure) LogService::e(kPagbankTag + QStringLiteral("Abort failed, the attempt is freed anyway: "), failure);
    const std::shared_ptr<QPromise<void>> pending = releasePagbankAttempt();
    completePagbankWait(pending);
}

// The bridges hold only a pointer to channels, so the channels must outlive the handler.
std::unique_ptr<AdquirenteHandler> makeStoneAdquirenteHandler(PlatformChannels &channels) {
    return std::make_unique<StoneAdquirenteHandler>(
        processorsOf<StoneCreditProcessor, StoneDebitProcessor, StonePixProcessor, StoneVoucherProcessor>(
            StoneMethodBridge(channels)));
}

// Each vale has its own processor here because Cielo takes a different payment code for each,
// whereas the Stone and PagBank lists have one voucher processor.
std::unique_ptr<AdquirenteHandler> makeCieloAdquirenteHandler(PlatformChannels &channels) {
    return std::make_unique<CieloAdquirenteHandler>(
        processorsOf<CieloCreditProcessor, CieloDebitProcessor, CieloPixProcessor, CieloValeAlimentacaoProcessor,
                     CieloValeRefeicaoProcessor, CieloValePresenteProcessor, CieloValeCombustivelProcessor>(
            CieloMethodBridge(channels)));
}

std::unique_ptr<AdquirenteHandler> makePagbankAcquirerHandler(PlatformChannels &channels) {
    return std::make_unique<PagbankAdquirenteHandler>(
        processorsOf<PagbankCreditProcessor, PagbankDebitProcessor, PagbankPixProcessor, PagbankVoucherProcessor>(
            PagseguroMethodBridge(channels)),
        PagseguroMethodBridge(channels), PagseguroEventBridge(channels));
}

} // namespace pdv
