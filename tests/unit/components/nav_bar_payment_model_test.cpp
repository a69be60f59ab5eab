// The payment bar's model over recording openers: what each entry opens with, and what reaches the screen.
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "fakes/fake_dialogs.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

/// Records the sale each opener got and closes with the queued answer.
class RecordingOpeners final : public VendaDialogOpeners {
public:
    // The bill opener returns no sale, so opening it gives the model nothing to hand on through
    // its changed callback.
    QCoro::Task<> openConta(VendaEntityStruct venda) override {
        opened << QStringLiteral("conta:") + venda.id();
        co_return;
    }
    QCoro::Task<std::optional<VendaEntityStruct>> openTaxas(VendaEntityStruct venda) override {
        opened << QStringLiteral("taxas:") + venda.id();
        // The answer is copied and stays queued, so every dialog opened before the test resets
        // closesWith closes the same way. An empty optional stands for a dialog closed without
        // saving.
        const std::optional<VendaEntityStruct> answer = closesWith;
        co_return answer;
    }
    QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimo(VendaEntityStruct venda) override {
        opened << QStringLiteral("desconto:") + venda.id();
        const std::optional<VendaEntityStruct> answer = closesWith;
        co_return answer;
    }

    QStringList opened;
    std::optional<VendaEntityStruct> closesWith;
};

// The id is the one field set, because the recorded openers and the changed list identify a sale
// by nothing else.
VendaEntityStruct vendaDe(const char *id) {
    VendaEntityStruct v;
    v.setId(QString::fromLatin1(id));
    return v;
}

class NavBarPaymentModelTest : public ::testing::Test {
protected:
    NavBarPaymentModelTest() {
        // The callbacks are set in the constructor body, when changed and updates, declared after
        // the model, are already initialised. The hand-over is recorded by id, so an empty changed
        // list means the callback did not run.
        model.setOnVendaChanged([this](VendaEntityStruct v) { changed << v.id(); });
        model.setOnUpdate([this] { ++updates; }, true);
    }

    RecordingOpeners openers;
    test::FakeNotifier notifier;
    // Openers and notifier are declared before the model because members are initialised in
    // declaration order and the model is built from both.
    NavBarPaymentModel model{openers, notifier};
    QStringList changed;
    int updates = 0;
};

// The sale put in is v1 and the answer, when there is one, has another id. A changed list of v2 or
// v3 therefore proves that the dialog's sale was handed over and not the one it was opened with.
TEST_F(NavBarPaymentModelTest, aSavedSheetOrDialogHandsTheSaleOverAndAClosedOneDoesNot) {
    struct Case {
        FloatingPaymentMenuIntent intent;
        std::optional<const char *> closesWith;
        const char *opened;
        QStringList changed;
    };
    for (const Case &c : {Case{FloatingPaymentMenuIntent::taxas, std::nullopt, "taxas:v1", {}},
                          Case{FloatingPaymentMenuIntent::taxas, "v2", "taxas:v1", {QStringLiteral("v2")}},
                          Case{FloatingPaymentMenuIntent::descontoAcrescimo, std::nullopt, "desconto:v1", {}},
                          Case{FloatingPaymentMenuIntent::descontoAcrescimo, "v3", "desconto:v1", {QStringLiteral("v3")}}}) {
        // The sale is set again for each case, since an earlier case may have ended with another
        // one. The recorders are cleared after it, so that whatever setting the sale triggers is
        // not counted.
        model.setVenda(vendaDe("v1"));
        openers.opened.clear();
        changed.clear();
        openers.closesWith = c.closesWith ? std::optional(vendaDe(*c.closesWith)) : std::nullopt;
        // Updates are compared as a difference because the counter runs on through the loop. It is
        // read after setVenda, so the expected step of one belongs to the menu choice alone, and
        // it is the same with and without an answer.
        const int updatesBefore = updates;

        runTask(model.handleFloatingMenuIntentAsync(c.intent));

        EXPECT_EQ(openers.opened, QStringList{QString::fromLatin1(c.opened)}) << toString(c.intent).toStdString();
        EXPECT_EQ(changed, c.changed) << toString(c.intent).toStdString();
        EXPECT_EQ(updates, updatesBefore + 1);   // the screen rebuilds after every choice
    }
}

TEST_F(NavBarPaymentModelTest, withoutASaleTheFeeAndDiscountEntriesDoNothingAndTheBillShowsAnEmptySale) {
    // No sale was set in this test, so both entries must return before reaching their opener.
    runTask(model.handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent::taxas));
    runTask(model.handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent::descontoAcrescimo));
    EXPECT_TRUE(openers.opened.isEmpty());
    runTask(model.contaAsync());
    // The bill opens even so, with a sale whose id is empty, hence nothing after the colon. The
    // one-element list also shows that the two entries before it left no trace.
    EXPECT_EQ(openers.opened, QStringList{QStringLiteral("conta:")});
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(NavBarPaymentModelTest, cpfCnpjAndTheCheckRunTheScreensCallbacksWhenSet) {
    // With no callback set, both calls must simply finish; an empty std::function called here
    // would throw.
    runTask(model.handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent::cpfCnpjNoCupom));   // none set
    runTask(model.finalizarAsync());
    QStringList ran;
    model.setOnCpfCnpjNoCupom([&ran]() -> QCoro::Task<> {
        ran << QStringLiteral("cpf");
        co_return;
    });
    model.setOnFinalizar([&ran]() -> QCoro::Task<> {
        ran << QStringLiteral("finalizar");
        co_return;
    });
    runTask(model.handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent::cpfCnpjNoCupom));
    runTask(model.finalizarAsync());
    // One entry for each callback, in call order, shows that the earlier calls were not kept and
    // replayed once the callbacks were set.
    EXPECT_EQ(ran, QStringList({QStringLiteral("cpf"), QStringLiteral("finalizar")}));
    EXPECT_TRUE(openers.opened.isEmpty());
}

TEST_F(NavBarPaymentModelTest, aFailingCallbackIsReportedAndTheMenuTextsAreNamed) {
    model.setOnFinalizar([]() -> QCoro::Task<> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // error therefore travels inside the returned task and does not escape from the call
        // itself.
        throw ValidationDomainError(QStringLiteral("Venda não está paga"));
        co_return;
    });
    // This is the entry that hands QML a task, so nothing awaits it here. Draining the events lets
    // it finish, and the error must arrive at the notifier as its bare message.
    QCoro::QmlTask tapped = model.finalizar();
    test::drainEvents();
    EXPECT_EQ(notifier.failures, QStringList{QStringLiteral("Venda não está paga")});

    EXPECT_EQ(toString(FloatingPaymentMenuIntent::descontoAcrescimo),
              QStringLiteral("FloatingPaymentMenuIntent.descontoAcrescimo"));
}

} // namespace
} // namespace pdv
