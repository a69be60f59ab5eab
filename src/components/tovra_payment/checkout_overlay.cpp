/*
 * Shows the payment dialog over the window whenever a checkout is requested. The object registers
 * itself as the controller's presenter for as long as it lives, and each request gets its own
 * model and dialog, joined by QObject parenting so that both are freed when the dialog closes.
 */
#include "components/tovra_payment/checkout_overlay.h"

#include "app_kit/app_router.h"
#include "components/tovra_payment/tovra_payment_model.h"
#include "shared/log/log_service.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace pdv {

namespace {
const QString kCheckoutOverlayTag = QStringLiteral("(CHECKOUT OVERLAY): ");
} // namespace

CheckoutOverlay::CheckoutOverlay(QQmlEngine &engine, AppRouter &router, DialogHost &dialogs,
                                 ActionFailureReporter *reporter)
    : m_engine(engine), m_router(router), m_dialogs(dialogs), m_reporter(reporter) {
    CheckoutOverlayController::setPresenter([this](CheckoutRequest request) { (void)open(std::move(request)); });
}

// The presenter's lambda captures this, so it must be cleared before the object goes.
CheckoutOverlay::~CheckoutOverlay() { CheckoutOverlayController::setPresenter({}); }

QObject *CheckoutOverlay::open(CheckoutRequest request) {
    QQuickItem *overlay = m_router.overlayOrNull();
    if (!overlay) {
        LogService::w(kCheckoutOverlayTag + QStringLiteral("no window for the payment dialog"));
        return nullptr;
    }
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Pdv/components/tovra_payment/TovraPaymentWidget.qml")));
    // The model subscribes before the controller's caller publishes its first event.
    auto *model = new TovraPaymentModel(std::move(request), CheckoutOverlayController::events(), m_dialogs, m_reporter);
    QObject *dialog = component.isReady() ? component.createWithInitialProperties(
                                                {{QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model)},
                                                 {QStringLiteral("parent"), QVariant::fromValue<QObject *>(overlay)}})
                                          : nullptr;
    if (!dialog) {
        LogService::e(kCheckoutOverlayTag + QStringLiteral("the payment dialog did not open: ") + component.errorString());
        // The model has no parent until a dialog exists, so on this path it has to be deleted by
        // hand.
        delete model;
        return nullptr;
    }
    // Sets the QObject owner, apart from the QML property passed above: an overlay that is
    // destroyed takes an open dialog with it.
    dialog->setParent(overlay);
    model->setParent(dialog);
    // Connected by name because the dialog is known here only as a QObject; its deletion also
    // frees the model, now its child.
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

} // namespace pdv
