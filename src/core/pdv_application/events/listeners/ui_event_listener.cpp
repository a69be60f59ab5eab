/*
 * Turns the two payment navigation events into calls on the screen navigator. A confirmed payment
 * replaces the current page with the payment page; a failure does the same unless that page is
 * already shown, in which case a delayed error sheet appears over it. The sale and the optional
 * notice travel to the page as serialized query parameters.
 */
#include "core/pdv_application/events/listeners/ui_event_listener.h"

#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/util/param_serialization.h"
#include "core/pdv_application/events/events/payment_events.h"
#include "shared/async/scheduler.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString kUiEventTag = QStringLiteral("(UIEventListener): ");
const QString kPagamentoInicio = QStringLiteral("PagamentoInicio");
const QString kErroPagamento = QStringLiteral("Erro ao realizar pagamento");
constexpr std::chrono::milliseconds kSheetDelay{1000};

// A sale or notice that cannot be serialized is left out without an error, while the sale type is
// set in every case. With no notice the query holds at most vendaContextParameter and tipoVenda.
QMap<QString, QString> pagamentoInicioQuery(const VendaEntityStruct &venda,
                                            const std::optional<NotificationInfoStruct> &notification) {
    QMap<QString, QString> query;
    if (const std::optional<QString> texto = serializeParam(venda)) query.insert(QStringLiteral("vendaContextParameter"), *texto);
    query.insert(QStringLiteral("tipoVenda"), venda.tipoVenda());
    if (notification) {
        if (const std::optional<QString> texto = serializeParam(*notification)) {
            query.insert(QStringLiteral("notification"), *texto);
        }
    }
    return query;
}

NotificationInfoStruct notification(schema::TiposDeNotificacao type, const QString &tittle, const QString &message) {
    return NotificationInfoStruct({type, tittle, message});
}

// With shouldNotify false the page is still replaced, but the query carries no notification entry.
void onSuccess(PaymentScreenNavigator &navigator, const NavigateOnPaymentSuccessEvent &event) {
    std::optional<NotificationInfoStruct> aviso;
    if (event.shouldNotify) {
        aviso = notification(schema::TiposDeNotificacao::success, QStringLiteral("Pagamento confirmado"),
                             QStringLiteral("Pagamento confirmado com sucesso"));
    }
    navigator.replaceNamed(kPagamentoInicio, pagamentoInicioQuery(event.venda, aviso));
}

void onFail(const std::shared_ptr<PaymentScreenNavigator> &navigator, Scheduler &scheduler,
            const NavigateOnPaymentFailEvent &event) {
    // The payment page already shown keeps the operator's place; the sheet waits for the acquirer's screen
    // to give the window back.
    if (navigator->currentBaseRoute() == QLatin1String("/pagamentoInicio")) {
        // The callback runs after this function has returned, so it owns copies of the navigator
        // pointer and the message instead of referring to the event. The event's sale is not used
        // on this path, since the page stays as it is.
        scheduler.schedule(kSheetDelay, [navigator, message = event.message] {
            navigator->showErrorSheet(message, kErroPagamento);
        });
        return;
    }
    navigator->replaceNamed(kPagamentoInicio,
                            pagamentoInicioQuery(event.venda, notification(schema::TiposDeNotificacao::error,
                                                                           kErroPagamento, event.message)));
}

// Logs a navigation error, such as the one currentBaseRoute throws without a router, so that it
// does not travel back into the event bus. It covers only the direct call: the sheet scheduled by
// onFail runs later, outside this try.
template <class Handler>
void guarded(const Handler &handler) {
    try {
        handler();
    } catch (const std::exception &error) {
        LogService::e(kUiEventTag + QStringLiteral("Navigation failed: "), error);
    }
}

} // namespace

UIEventListener::UIEventListener(std::shared_ptr<PaymentScreenNavigator> navigator, Scheduler &scheduler)
    : m_navigator(std::move(navigator)), m_scheduler(scheduler) {}

void UIEventListener::listen() {
    // The success subscription stands for both, because the two are set together in this method
    // and nowhere else.
    if (m_success.active()) return;
    m_success = AppEventBus::on<NavigateOnPaymentSuccessEvent>().listen(
        [navigator = m_navigator](const std::shared_ptr<const NavigateOnPaymentSuccessEvent> &event) {
            guarded([&] { onSuccess(*navigator, *event); });
        });
    // The scheduler is captured by reference, so it has to live as long as this subscription can
    // still deliver events.
    m_fail = AppEventBus::on<NavigateOnPaymentFailEvent>().listen(
        [navigator = m_navigator, &scheduler = m_scheduler](const std::shared_ptr<const NavigateOnPaymentFailEvent> &event) {
            guarded([&] { onFail(navigator, scheduler, *event); });
        });
}

} // namespace pdv
