/*
 * Payment results that the Stone and Cielo applications send over their platform channels become
 * events on the app event bus. Each init() registers a static handler on the channel named by the
 * matching method bridge. The handler picks out the result methods, checks that the argument is a
 * text, parses it and emits the event. A throw at any step before the emit leaves the bus
 * untouched.
 */
#include "infrastructure/platform/acquirer/acquirer_event_bridges.h"

#include "core/pdv_application/events/events/card_payment_processed_events.h"
#include "infrastructure/platform/acquirer/acquirer_method_bridges.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QUrl>

namespace pdv {

namespace {

// The applications send their results as text; anything else is a fault on their side, answered as such
// rather than read as an empty result.
QString textArgument(const MethodCall &call) {
    // The type is compared exactly, so a missing argument or a number is refused too, although
    // QVariant could turn a number into text.
    if (call.arguments.typeId() != QMetaType::QString) {
        throw ValidationDomainError(QStringLiteral("O resultado do pagamento em ") + call.method +
                                    QStringLiteral(" deveria ser um texto"));
    }
    return call.arguments.toString();
}

} // namespace

void StoneEventBridge::init() {
    m_channels->setMethodCallHandler(StoneMethodBridge::channel(), [](MethodCall call) { return handle(std::move(call)); });
}

QCoro::Task<QVariant> StoneEventBridge::handle(MethodCall call) {
    if (call.method != QLatin1String("paymentResult")) co_return QVariant();
    const QString text = textArgument(call);
    LogService::i(QStringLiteral("Novo pagamento recebido no stone event bridge ") + text);
    // Strict parsing refuses a malformed text that QUrl's default tolerant mode would try to
    // repair. An empty text is invalid as well.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        throw ValidationDomainError(QStringLiteral("URI do pagamento Stone inválida: ") + url.errorString());
    }
    const QString parsed = url.toString(QUrl::FullyEncoded);
    LogService::i(QStringLiteral("url após o parse ") + parsed);
    StonePaymentProcessedEvent event = StonePaymentProcessedEvent::fromUri(parsed);
    LogService::i(QStringLiteral("Emitindo evento de pagamento STONE\n") + QString::fromStdString(event.toJson().dump(2)));
    AppEventBus::emit(std::move(event));
    co_return QVariant();
}

void CieloEventBridge::init() {
    m_channels->setMethodCallHandler(CieloMethodBridge::channel(), [](MethodCall call) { return handle(std::move(call)); });
}

QCoro::Task<QVariant> CieloEventBridge::handle(MethodCall call) {
    // Both methods share one path, and the flag alone tells the event whether the text is a result
    // or an error.
    const bool success = call.method == QLatin1String("paymentResult");
    if (!success && call.method != QLatin1String("paymentError")) co_return QVariant();
    const QString text = textArgument(call);
    if (success) {
        LogService::i(QStringLiteral("Pagamento Cielo recebido com sucesso: ") + text);
    } else {
        LogService::w(QStringLiteral("Erro de pagamento Cielo recebido: ") + text);
    }
    AppEventBus::emit(CieloPaymentProcessedEvent::fromJson(text, success));
    co_return QVariant();
}

} // namespace pdv
