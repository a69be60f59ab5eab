#pragma once

#include "app_kit/page_model.h"
#include "infrastructure/platform/acquirer/checkout_overlay_controller.h"
#include "shared/async/subscription.h"

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcoroqmltask.h>
#include <qcorotask.h>

namespace pdv {

class ActionFailureReporter;
class DialogHost;

/// State of TovraPaymentWidget.qml, the payment-in-progress dialog over the whole app: the terminal's
/// progress events drive what it shows, and its buttons retry, cancel or close the payment.
class TovraPaymentModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the checkout overlay")
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString amountText READ amountText CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(Indicator indicator READ indicator NOTIFY changed)
    Q_PROPERTY(Button button READ button NOTIFY changed)
    Q_PROPERTY(QList<QString> dotColors READ dotColors NOTIFY changed)
    Q_PROPERTY(QString amountColor READ amountColor NOTIFY changed)
    Q_PROPERTY(QString cardColor READ cardColor NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    enum class Step { None, First, Second, Third };
    Q_ENUM(Step)
    enum class Indicator { Paying, TryAgain, Success };
    Q_ENUM(Indicator)
    enum class Button { None, Cancel, Confirm };
    Q_ENUM(Button)

    static constexpr auto kQuestion = "Tem certeza que deseja cancelar este pagamento?";

    /// Subscribes to `events` at once, so nothing published after the dialog is asked for is missed.
    TovraPaymentModel(CheckoutRequest request, Stream<CheckoutEvent> events, DialogHost &dialogs,
                      ActionFailureReporter *reporter, QObject *parent = nullptr);
    ~TovraPaymentModel() override;

    [[nodiscard]] const QString &label() const { return m_request.label; }
    [[nodiscard]] const QString &title() const { return m_request.title; }
    [[nodiscard]] QString amountText() const;
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] Indicator indicator() const { return m_indicator; }
    [[nodiscard]] Button button() const { return m_button; }
    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] QStringList dotColors() const;
    [[nodiscard]] const QString &amountColor() const { return m_amountColor; }
    [[nodiscard]] const QString &cardColor() const { return m_cardColor; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool closed() const { return m_closed; }

    /// The view's first frame: the payment is shown running.
    Q_INVOKABLE void firstFrame();
    /// The try-again circle: running again, then the retry action.
    Q_INVOKABLE QCoro::QmlTask retry();
    [[nodiscard]] QCoro::Task<> retryAsync();
    /// The cancel button: the question first; once confirmed, the cancel action, then the dialog closes.
    Q_INVOKABLE QCoro::QmlTask cancel();
    [[nodiscard]] QCoro::Task<> cancelAsync();
    /// The confirm button closes the dialog.
    Q_INVOKABLE void confirm();

    void dispose() override;

signals:
    void changed();
    void closeRequested();

private:
    void handle(const CheckoutEvent &event);
    void runningSetup();
    void successSetup();
    void errorSetup();
    void close();
    [[nodiscard]] QCoro::Task<> runAction(std::function<QCoro::Task<>()> action, bool closeAfter);

    CheckoutRequest m_request;
    DialogHost &m_dialogs;
    ActionFailureReporter *m_reporter;
    Subscription m_events;
    QString m_message = QStringLiteral("AGUARDE...");
    Indicator m_indicator = Indicator::Paying;
    Button m_button = Button::None;
    Step m_step = Step::None;
    QString m_amountColor = QStringLiteral("#B4DD2B");
    QString m_cardColor = QStringLiteral("#057CB8");
    bool m_busy = false;
    bool m_closed = false;
};

} // namespace pdv
