// The payment-in-progress dialog in a window, opened the way the PagBank handler opens it: the terminal's
// steps on screen, a barrier that ignores taps, and its confirm button closing it.
#include "app_kit/app_router.h"
#include "components/tovra_payment/checkout_overlay.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "support/run_task.h"
#include "ui/ui_window.h"

namespace pdv::tovra_payment_widget_test {
namespace {

// Drives the payment dialog through the static calls of CheckoutOverlayController, show() once and
// then one event for each step, and reads the outcome from the window's items. The overlay object
// is never called directly. The fake router gets its window before the app router is initialised
// with it, and QML warnings gathered along the way become failures in TearDown.
class TovraPaymentWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        // Tall enough for the whole dialog without scrolling, as on a terminal's portrait screen.
        ui.window->resize(800, 1000);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    static void publish(CheckoutEventType type, const char *message) {
        // The 20 ms of event processing give the overlay time to take the event in, since textOf()
        // and find() read the window at once.
        CheckoutOverlayController::emitEvent({type, QString::fromUtf8(message)});
        QTest::qWait(20);
    }

    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    test::FakeDialogHost dialogs;
    test::IgnoringReporter reporter;
    // Declared last, so it is built after the engine, router and dialogs passed to it and
    // destroyed before them.
    CheckoutOverlay overlay{ui.host.engine(), router, dialogs, &reporter};
};

TEST_F(TovraPaymentWidgetTest, showsTheTerminalsStepsIgnoresTheBarrierAndClosesOnConfirm) {
    CheckoutOverlayController::show(QStringLiteral("Crédito PagBank"), QStringLiteral("Cartão de Crédito"), {}, {}, 25.9);
    publish(CheckoutEventType::starting, "Iniciando pagamento");
    ASSERT_NE(ui.waitFor("statusCard"), nullptr);
    EXPECT_EQ(ui.textOf("message"), QStringLiteral("Iniciando pagamento"));
    EXPECT_TRUE(ui.textOf("amount").contains(QStringLiteral("25,90")));
    EXPECT_EQ(ui.textOf("label"), QStringLiteral("Crédito PagBank"));
    ASSERT_NE(ui.waitFor("cancelButton"), nullptr);

    ui.tapOutside();
    // Gives a dialog that did react to the tap time to disappear before the check.
    QTest::qWait(300);
    EXPECT_NE(ui.find(QStringLiteral("statusCard")), nullptr);

    publish(CheckoutEventType::waitingCard, "APROXIME O CARTAO");
    EXPECT_EQ(ui.find(QStringLiteral("dot2"))->property("color").value<QColor>(), QColor(QStringLiteral("#00D4AA")));
    publish(CheckoutEventType::error, "NEGADA");
    EXPECT_NE(ui.find(QStringLiteral("tryAgain")), nullptr);
    EXPECT_EQ(ui.textOf("message"), QStringLiteral("NEGADA"));

    publish(CheckoutEventType::success, "APROVADA");
    // A success shows a fixed sentence in place of the event's "APROVADA", while the error above
    // showed its text as sent.
    EXPECT_EQ(ui.textOf("message"), QStringLiteral("Pagamento finalizado com sucesso"));
    ui.tapNamed("confirmButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("statusCard")) == nullptr; }, 15'000));
}

} // namespace
} // namespace pdv::tovra_payment_widget_test
