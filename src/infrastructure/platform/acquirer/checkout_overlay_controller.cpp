/*
 * Payment progress and the request to open the payment dialog pass through here from the acquirer
 * code to the user interface. Progress goes through one shared stream, while the dialog is opened
 * by a replaceable callback. Both live in function statics and are created on first use. A
 * presenter has to be set before show() can open anything.
 */
#include "infrastructure/platform/acquirer/checkout_overlay_controller.h"

#include "shared/log/log_service.h"

namespace pdv {

namespace {

StreamController<CheckoutEvent> &checkoutEvents() {
    static StreamController<CheckoutEvent> controller(Delivery::Queued, QStringLiteral("CHECKOUT"));
    return controller;
}

CheckoutOverlayController::Presenter &checkoutPresenter() {
    static CheckoutOverlayController::Presenter presenter;
    return presenter;
}

} // namespace

void CheckoutOverlayController::emitEvent(CheckoutEvent event) { checkoutEvents().add(std::move(event)); }

Stream<CheckoutEvent> CheckoutOverlayController::events() { return checkoutEvents().stream(); }

void CheckoutOverlayController::show(QString label, QString title, std::function<QCoro::Task<>()> onRetry,
                                     std::function<QCoro::Task<>()> onCancel, double amount) {
    // The copy keeps the callable alive during the call, even if it replaces the presenter through
    // setPresenter().
    const Presenter presenter = checkoutPresenter();
    if (!presenter) {
        LogService::w(QStringLiteral("(CHECKOUT): no window to show the payment dialog in"));
        return;
    }
    presenter(CheckoutRequest{std::move(label), std::move(title), amount, std::move(onRetry), std::move(onCancel)});
}

void CheckoutOverlayController::setPresenter(Presenter presenter) { checkoutPresenter() = std::move(presenter); }

} // namespace pdv
