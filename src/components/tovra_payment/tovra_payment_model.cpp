/*
 * Turns the checkout's event stream and the operator's button presses into the dialog's dots,
 * colours, message and button. Events enter through handle(), which picks a setup method for
 * success or error; retry and cancel end in runAction(), which holds the busy flag while the
 * request's action runs. Closing is one-way: once m_closed is set, later events and presses are
 * dropped. A coroutine can resume after the dialog is gone, so it checks a QPointer before
 * touching members again.
 */
#include "components/tovra_payment/tovra_payment_model.h"

#include "app_kit/qml_action.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kTovraPaymentTag = QStringLiteral("TOVRA PAYMENT");
const QString kDotOn = QStringLiteral("#00D4AA");
const QString kDotOff = QStringLiteral("#404040");

} // namespace

TovraPaymentModel::TovraPaymentModel(CheckoutRequest request, Stream<CheckoutEvent> events, DialogHost &dialogs,
                                     ActionFailureReporter *reporter, QObject *parent)
    : PageModel(parent), m_request(std::move(request)), m_dialogs(dialogs), m_reporter(reporter) {
    // The listener holds a QPointer, which turns null once the model is destroyed, so an event
    // delivered then is dropped instead of reaching a dead object.
    QPointer<TovraPaymentModel> self(this);
    m_events = events.listen([self](const CheckoutEvent &event) {
        if (self) self->handle(event);
    });
}

TovraPaymentModel::~TovraPaymentModel() { m_events.cancel(); }

QString TovraPaymentModel::amountText() const { return formatMoney(m_request.amount, true); }

// The dots light cumulatively from the numeric value of Step: Second is 2, so two dots are on and
// the third is off, while None is 0 and lights none. Reordering the enum would change the picture.
QStringList TovraPaymentModel::dotColors() const {
    const int position = int(m_step);
    return {position >= 1 ? kDotOn : kDotOff, position >= 2 ? kDotOn : kDotOff, position >= 3 ? kDotOn : kDotOff};
}

void TovraPaymentModel::firstFrame() {
    if (m_closed) return;
    runningSetup();
}

void TovraPaymentModel::handle(const CheckoutEvent &event) {
    if (m_closed) return;
    // Taken before the switch so that successSetup() can replace it with its fixed text; an error
    // keeps the event's own message.
    m_message = event.message;
    switch (event.type) {
    case CheckoutEventType::starting:
    case CheckoutEventType::processing: break;
    case CheckoutEventType::waitingCard: m_step = Step::Second; break;
    case CheckoutEventType::success: successSetup(); break;
    case CheckoutEventType::error: errorSetup(); break;
    }
    // successSetup() and errorSetup() emit nothing themselves and rely on this signal;
    // runningSetup() is called from outside handle() and emits its own.
    Q_EMIT changed();
}

void TovraPaymentModel::runningSetup() {
    m_step = Step::First;
    m_indicator = Indicator::Paying;
    m_button = Button::Cancel;
    m_amountColor = QStringLiteral("#B4DD2B");
    m_cardColor = QStringLiteral("#057CB8");
    Q_EMIT changed();
}

void TovraPaymentModel::successSetup() {
    m_step = Step::Third;
    m_indicator = Indicator::Success;
    m_button = Button::Confirm;
    m_message = QStringLiteral("Pagamento finalizado com sucesso");
    m_amountColor = QStringLiteral("white");
    m_cardColor = QStringLiteral("#14AE5C");
}

void TovraPaymentModel::errorSetup() {
    m_step = Step::None;
    m_indicator = Indicator::TryAgain;
    m_button = Button::Cancel;
    m_amountColor = QStringLiteral("white");
    m_cardColor = QStringLiteral("#C34848");
}

QCoro::QmlTask TovraPaymentModel::retry() { return qmlAction(retryAsync(), kTovraPaymentTag, m_reporter); }

QCoro::Task<> TovraPaymentModel::retryAsync() {
    if (m_busy || m_closed) co_return;
    runningSetup();
    co_await runAction(m_request.onRetry, false);
}

QCoro::QmlTask TovraPaymentModel::cancel() { return qmlAction(cancelAsync(), kTovraPaymentTag, m_reporter); }

QCoro::Task<> TovraPaymentModel::cancelAsync() {
    if (m_busy || m_closed) co_return;
    QPointer<TovraPaymentModel> self(this);
    QCoro::Task<std::optional<bool>> asking =
        m_dialogs.confirm(QString::fromLatin1(kQuestion), QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // An empty answer compares unequal to true, so it counts as a no.
    if (!self || confirmed != true) co_return;
    co_await runAction(m_request.onCancel, true);
}

// The operator must keep a usable dialog whatever the action does: its failure goes to the error sheet
// and the busy state clears, so a retry or a cancel can still be tried.
QCoro::Task<> TovraPaymentModel::runAction(std::function<QCoro::Task<>()> action, bool closeAfter) {
    QPointer<TovraPaymentModel> self(this);
    m_busy = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        // An empty action counts as done: a cancel without an onCancel just closes the dialog.
        if (action) {
            QCoro::Task<> running = action();
            co_await std::move(running);
        }
    } catch (...) {
        // Kept for later, so that the busy flag is cleared on both paths before the failure is
        // reported.
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_busy = false;
    Q_EMIT changed();
    if (failure) {
        LogService::e(QStringLiteral("(%1): action failed: ").arg(kTovraPaymentTag), failure);
        ActionFailureReporter *reporter = m_reporter ? m_reporter : defaultActionFailureReporter();
        if (reporter) reporter->reportActionFailure(errorText(failure));
        co_return;
    }
    if (closeAfter) close();
}

void TovraPaymentModel::confirm() { close(); }

void TovraPaymentModel::close() {
    if (m_closed) return;
    // Set before the signal, so closeRequested goes out once even if a slot calls confirm() again.
    m_closed = true;
    m_events.cancel();
    Q_EMIT closeRequested();
}

void TovraPaymentModel::dispose() {
    m_events.cancel();
    PageModel::dispose();
}

} // namespace pdv
