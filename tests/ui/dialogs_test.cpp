// Opens every shared dialog through the real host over a real window, taps its buttons as the operator
// does, and checks what the awaiting code receives.
#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "fakes/fake_router.h"
#include "support/run_task.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/ui_window.h"

#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pdv {
namespace {

// Keeps the failure messages it is given in order of arrival, so a test can compare the whole
// list: a missing, repeated or reworded message fails the comparison.
class RecordingReporter : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { messages << message; }
    QStringList messages;
};

class DialogsTest : public ::testing::Test {
protected:
    // The fake router gets its window before the real router is tied to it. Each test has its own
    // fixture, so nothing recorded in one test reaches the next.
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
    }
    // Warnings gathered by the window fail the test even when all its expectations passed, so a
    // QML binding error can't go by unnoticed.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// The named item of the dialog once it is fully open.
    QQuickItem *shown(const char *name) {
        QQuickItem *item = nullptr;
        // The lambda both assigns the item and tests it, so the wait ends on the first poll that
        // finds it. A timeout is recorded but does not stop the test: null is returned, and
        // callers that use the item must check it.
        const bool found = QTest::qWaitFor([&] { return (item = ui.find(QString::fromLatin1(name))) != nullptr; }, 3000);
        EXPECT_TRUE(found) << name;
        QTest::qWait(350);   // past the enter transition
        return item;
    }
    // Goes through shown(), so every tap first waits out the 350 ms, also on a dialog already
    // open. The ASSERT leaves only this helper: the calling test goes on after a failed tap.
    void tap(const char *name) {
        QQuickItem *item = shown(name);
        ASSERT_NE(item, nullptr) << name;
        ui.tap(item);
    }
    // Takes over the task, so each dialog's answer can be collected once. The short wait lets the
    // tap's events run before the task is awaited.
    template <class T>
    T finished(QCoro::Task<T> task) {
        QTest::qWait(50);
        return test::runTask(std::move(task));
    }

    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    RecordingReporter reporter;
    DialogHost host{ui.host.engine(), router, reporter};
};

// The three ways out stay distinct: the confirm button gives true, the cancel button false, and a
// tap outside gives nullopt, which calling code must not read as a refusal.
TEST_F(DialogsTest, confirmationGivesTrueFalseOrNothing) {
    auto confirmed = host.confirm(QStringLiteral("Excluir a impressora?"), {}, QStringLiteral("Cancelar"),
                                  QStringLiteral("Ela deixa de imprimir pedidos."));
    tap("confirmButton");
    EXPECT_EQ(finished(std::move(confirmed)), true);

    // With an empty title the dialog falls back to its own default question, and without a
    // description that item is not created at all.
    auto refused = host.confirm({});
    QQuickItem *title = shown("dialogTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Tem certeza que deseja excluir essa impressora?"));
    EXPECT_EQ(ui.find(QStringLiteral("description")), nullptr);   // no description line
    tap("cancelButton");
    EXPECT_EQ(finished(std::move(refused)), false);

    auto dismissed = host.confirm(QStringLiteral("Sair?"));
    shown("confirmButton");
    ui.tapOutside();
    EXPECT_EQ(finished(std::move(dismissed)), std::nullopt);
}

TEST_F(DialogsTest, errorOkOnlyRunsItsActionAndAFailingActionReachesTheSheet) {
    int runs = 0;
    bool fail = true;
    // The action holds runs and fail by reference, so flipping fail between the taps changes what
    // the same open dialog does. Both variables must outlive the dialog.
    const DialogAction onConfirm = [&](DialogCloser close) -> QCoro::Task<> {
        ++runs;
        // Throws before close() is reached, so the first tap counts a run, sends the exception's
        // text to the reporter and leaves the dialog open for a second try.
        if (fail) throw std::runtime_error("impressora desligada");
        close();
        co_return;
    };
    auto shownError = host.error({}, {}, onConfirm);
    QQuickItem *message = shown("message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("O valor final do produto não pode ser negativo"));
    EXPECT_EQ(ui.find(QStringLiteral("dialogTitle"))->property("text").toString(), QStringLiteral("Erro"));

    tap("okButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (reporter.messages) == (QStringList{QStringLiteral("impressora desligada")}); }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("okButton")), nullptr);   // still open

    fail = false;
    tap("okButton");
    finished(std::move(shownError));
    // One failed run and one that closed the dialog: each tap ran the action exactly once.
    EXPECT_EQ(runs, 2);
}

// The blocking notice stays through a tap outside it; "Ok" alone ends it.
TEST_F(DialogsTest, blockingErrorIgnoresATapOutsideAndOkCloses) {
    int runs = 0;
    const DialogAction onConfirm = [&runs](DialogCloser close) -> QCoro::Task<> {
        ++runs;
        close();
        co_return;
    };
    auto shownError = host.blockingError(QStringLiteral("Ocorreu um erro ao sincronizar a mesa."), QStringLiteral("Erro"), onConfirm);
    QQuickItem *message = shown("message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Ocorreu um erro ao sincronizar a mesa."));
    ui.tapOutside();
    // A dialog closed by the outside tap would need its transition to leave the screen. Without
    // this wait the next check could find a button that was already on its way out.
    QTest::qWait(350);
    EXPECT_NE(ui.find(QStringLiteral("okButton")), nullptr);
    EXPECT_EQ(runs, 0);
    tap("okButton");
    finished(std::move(shownError));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.find(QStringLiteral("okButton")), nullptr);
}

TEST_F(DialogsTest, informationalShowsLabelledLinesAndOkCloses) {
    auto info = host.informational(QStringLiteral("Pagamento"),
                                   {QStringLiteral("Valor: R$ 10,00"), QStringLiteral("Hora: 12:30")}, true);
    QQuickItem *first = shown("line");
    ASSERT_NE(first, nullptr);
    QStringList texts;
    // shown() gives just one of the lines, so the rest are reached through its parent, in child
    // order. The name filter passes over children that are not text lines. The part up to the
    // colon turns bold: "Valor: R$ 10,00" is expected as "<b>Valor: </b> R$ 10,00".
    for (QQuickItem *sibling : first->parentItem()->childItems()) {
        if (sibling->objectName() == QLatin1String("line")) texts << sibling->property("text").toString();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("<b>Valor: </b> R$ 10,00"), QStringLiteral("<b>Hora: </b> 12")}));
    tap("okButton");
    finished(std::move(info));
}

TEST_F(DialogsTest, successCancelOnlyRunsItsActionAndConfirmGivesTrue) {
    int cancels = 0;
    // The closer is left unnamed and never called, so cancelling only raises the count. The dialog
    // must still be there afterwards for its title to be read and its confirm button tapped.
    const DialogAction onCancel = [&](DialogCloser) -> QCoro::Task<> {
        ++cancels;
        co_return;
    };
    auto success = host.success({}, true, {}, QStringLiteral("Cancelar"), onCancel);
    tap("cancelButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (cancels) == (1); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("dialogTitle"))->property("text").toString(),
              QStringLiteral("Encerramento Concluido. Deseja imprimir?"));
    tap("confirmButton");
    EXPECT_EQ(finished(std::move(success)), true);
}

TEST_F(DialogsTest, cancelReasonRefusesBlanksWithAShakeAndGivesTheTrimmedReason) {
    auto reason = host.cancelReason(QStringLiteral("Cancelar venda"), QStringLiteral("Informe o motivo"));
    QQuickItem *field = shown("field");
    ASSERT_NE(field, nullptr);
    // Two items are involved: "field" holds the text, while "reason" carries the showError flag.
    // Three blanks trim to nothing, so confirming raises the flag instead of closing.
    QQuickItem *shaking = ui.find(QStringLiteral("reason"));
    field->setProperty("text", QStringLiteral("   "));
    tap("confirmButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shaking->property("showError").toBool(); }, 15'000));

    field->setProperty("text", QStringLiteral("  mesa errada  "));
    EXPECT_FALSE(shaking->property("showError").toBool());   // the next keystroke clears the red
    tap("confirmButton");
    // Only the outer spaces go: "  mesa errada  " comes back as "mesa errada" with its inner
    // space.
    EXPECT_EQ(finished(std::move(reason)), QStringLiteral("mesa errada"));

    // A second dialog, left by its cancel button, gives nullopt rather than an empty reason.
    auto cancelled = host.cancelReason(QStringLiteral("Cancelar venda"));
    tap("cancelButton");
    EXPECT_EQ(finished(std::move(cancelled)), std::nullopt);
}

TEST_F(DialogsTest, confirmWithTextNeedsTheWord) {
    // The word is passed as "cancelar", shown as "CANCELAR" in the label and accepted as "
    // CANCELAR ", so neither letter case nor outer spaces count. "cancela", one letter short, is
    // refused and the dialog stays open for the next attempt.
    auto confirmed = host.confirmWithText(
        QStringLiteral("Cancelar pagamento efetivado?"),
        QStringLiteral("Este pagamento foi efetivado via TEF. Por segurança, digite CANCELAR abaixo para confirmar o "
                       "cancelamento."),
        QStringLiteral("Confirmar"), QStringLiteral("Voltar"), QStringLiteral("cancelar"));
    QQuickItem *field = shown("field");
    ASSERT_NE(field, nullptr);
    QQuickItem *shaking = ui.find(QStringLiteral("word"));
    EXPECT_EQ(shaking->property("label").toString(), QStringLiteral("Digite \"CANCELAR\" para confirmar"));
    field->setProperty("text", QStringLiteral("cancela"));
    tap("confirmButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shaking->property("showError").toBool(); }, 15'000));
    field->setProperty("text", QStringLiteral(" CANCELAR "));
    tap("confirmButton");
    EXPECT_EQ(finished(std::move(confirmed)), true);

    auto back = host.confirmWithText(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Confirmar"),
                                     QStringLiteral("Voltar"), QStringLiteral("cancelar"));
    tap("backButton");
    // Going back is an answer of its own, false, not the nullopt of a dialog closed without a
    // button.
    EXPECT_EQ(finished(std::move(back)), false);
}

TEST_F(DialogsTest, cantProceedWithoutRetryShowsOnlySairWhichGoesHome) {
    auto notice = host.cantProceedMesaOp();
    shown("exitButton");
    EXPECT_EQ(ui.find(QStringLiteral("retryButton")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("dialogTitle"))->property("text").toString(),
              QStringLiteral("Erro ao realizar operação"));
    tap("exitButton");
    finished(std::move(notice));
    // Stops the test here if nothing was recorded, since the lines below index the first entry. It
    // also requires that leaving replaced the page exactly once.
    ASSERT_EQ(fakeRouter.replaced.size(), 1u);
    EXPECT_EQ(fakeRouter.replaced[0].name, QStringLiteral("HomePage"));
    // The query carries the flag as text, so it is compared with the string "false" and not with a
    // boolean.
    EXPECT_EQ(fakeRouter.replaced[0].query.value(QStringLiteral("fromLogin")), QStringLiteral("false"));
}

// Uses no fixture, because the fixture would supply a window. The router is never initialised
// here, and the question must resolve to nullopt by itself, as there is nobody to tap a button.
TEST(DialogHostWithoutWindow, answersAtOnceWithNothing) {
    test::QmlTestHost qml;
    AppRouter router;
    RecordingReporter reporter;
    DialogHost host(qml.engine(), router, reporter);
    EXPECT_EQ(test::runTask(host.confirm(QStringLiteral("Sair?"))), std::nullopt);
}

} // namespace
} // namespace pdv
