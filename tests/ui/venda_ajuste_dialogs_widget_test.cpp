// The sale's discount and increase dialog and its fee dialog over a real window, opened through their
// openers as the payment bar does, driven by keys and taps; fails on any QML warning.
#include "components/desconto_acrescimo_venda/desconto_acrescimo_venda_model.h"
#include "components/nav_bar_payment/real_venda_dialog_openers.h"
#include "components/taxas_venda/taxas_venda_model.h"
#include "fakes/fake_router.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/components/venda_ajuste_fixture.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// The tests start a task that opens a dialog, work that dialog while the task is pending, and then
// run the task to its end to get the answer: a changed sale, or nothing when the dialog was
// dismissed. The dialog host and the notifier are built here over the window's engine and the
// router; the clock, prompter, reader and source come from the base fixture. The notifier runs on
// that same clock, so a notice is made to expire with clock.advance(), while animations still need
// real waiting.
class VendaAjusteDialogsWidgetTest : public VendaAjusteFixture {
protected:
    void SetUp() override {
        VendaAjusteFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null window; TearDown still runs.
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1024, 768);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
        VendaAjusteFixture::TearDown();
    }
    VendaAjusteServices realServices() { return {clock, host, sheets, prompter, reader, source}; }

    void settle() { QTest::qWait(350); }   // past the open transition
    void keys(const char *typed) {
        // Goes through QTest's character overload, so the text must be plain ASCII; a decimal
        // comma is fine, an accented letter is not.
        for (const char *c = typed; *c; ++c) QTest::keyClick(ui.window, *c);
    }
    bool shows(const char *name, const QString &text) {
        // Polls for up to 2 s because a tap or key may reach the text some event turns later. A
        // hidden or absent item reads as empty text, so waiting for an empty string would succeed
        // at once and prove nothing.
        return QTest::qWaitFor([&] { return ui.textOf(name) == text; }, 2000);
    }
    /// Where a look at a dialog is saved, when asked for (under a real display).
    void screenshot(const char *file) {
        const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR");
        // With the variable unset or empty the method ends before its 800 ms wait, so ordinary
        // runs lose no time to it.
        if (dir.isEmpty()) return;
        QTest::qWait(800);
        ui.window->grabWindow().save(QDir(dir).filePath(QString::fromLatin1(file)));
    }

    // The order of these members matters: the host and the notifier take the engine and the router
    // when they are built, so both come after them and are destroyed first.
    UiWindow ui;
    FakeRouter fakeRouter;
    AppRouter router;
    IgnoringReporter reporter;
    DialogHost host{ui.host.engine(), router, reporter};
    Notifier sheets{ui.host.engine(), router, clock};
};

TEST_F(VendaAjusteDialogsWidgetTest, anIncreaseByKeysAndAFixedDiscountByTapsConfirmedWithEnter) {
    // The task is kept in a variable while the dialog is worked, and its result is collected by
    // runTask() only after the key that closes the dialog.
    auto opened = openDescontoAcrescimoVenda(realServices(), venda({200}, "u-super"));
    ui.waitFor("descontoAcrescimoVenda");
    keys("5");   // no field chosen yet: nothing typed
    EXPECT_EQ(ui.textOf("acrescimoField"), QStringLiteral("0,00"));
    EXPECT_EQ(ui.textOf("acrescimoLabel"), QStringLiteral("Percentual (%)"));

    ui.tapNamed("acrescimoField");
    EXPECT_EQ(ui.find(QStringLiteral("acrescimoRow"))->property("color").value<QColor>(), QColor(0xD8, 0xE4, 0xEE));
    keys("10");
    EXPECT_TRUE(shows("acrescimoField", QStringLiteral("10")));
    // 10 percent of the sale's 200 is 20.
    EXPECT_EQ(ui.textOf("resumoAcrescimos"), QStringLiteral("R$ 20,00"));
    EXPECT_EQ(ui.find(QStringLiteral("acrescimoAcao"))->property("color").value<QColor>(), QColor(0xDC, 0x26, 0x26));

    ui.tapNamed("descontoTipo");
    EXPECT_TRUE(shows("descontoLabel", QStringLiteral("Valor fixo (R$)")));
    EXPECT_EQ(ui.textOf("descontoUnidade"), QStringLiteral("(R$)"));
    ui.tapNamed("descontoField");
    EXPECT_EQ(ui.textOf("acrescimoField"), QStringLiteral("10,00"));   // tidied when left
    ui.tapNamed("key1");
    ui.tapNamed("key5");
    ui.tapNamed("key,");
    ui.tapNamed("key5");
    EXPECT_TRUE(shows("descontoField", QStringLiteral("15,5")));
    // The first backspace turns "15,5" into "15,", the second takes the comma and leaves "15",
    // which the summary shows as R$ 15,00.
    ui.tapNamed("keyBackspace");
    ui.tapNamed("keyBackspace");
    EXPECT_TRUE(shows("resumoDescontos", QStringLiteral("R$ 15,00")));
    screenshot("desconto_acrescimo_venda.png");

    QTest::keyClick(ui.window, Qt::Key_Return);
    const std::optional<VendaEntityStruct> result = runTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->acrescimoVenda()->tipoAcrescimo(), QStringLiteral("porcentagem"));
    // A percentage is handed back as a fraction, so the typed 10 becomes 0.1, while the fixed
    // discount below keeps its amount of 15.
    EXPECT_DOUBLE_EQ(result->acrescimoVenda()->value(), 0.1);
    EXPECT_EQ(result->descontoVenda()->tipoDesconto(), QStringLiteral("fixo"));
    EXPECT_DOUBLE_EQ(result->descontoVenda()->value(), 15);
    EXPECT_EQ(prompter.modals, 0);
}

TEST_F(VendaAjusteDialogsWidgetTest, aRefusedAmountShowsTheSheetOverTheDialogWhichStaysUntilItsCross) {
    auto opened = openDescontoAcrescimoVenda(realServices(), venda({200}, "u-super"));
    ui.waitFor("descontoAcrescimoVenda");
    ui.tapNamed("acrescimoTipo");
    ui.tapNamed("acrescimoAcao");   // the hand chooses the field too
    // Above the sale's 200 in either type: as a fixed amount it is 250, as a percentage it would
    // come to 500.
    keys("250");
    ui.tapNamed("keyOk");
    EXPECT_TRUE(shows("notifyMessage", QStringLiteral("O acréscimo não pode ser maior que o valor da venda.")));
    EXPECT_EQ(ui.textOf("notifyTitle"), QStringLiteral("Erro ao realizar operação"));
    // The notice expires by the fixture's clock, so no real time is spent on its duration; the
    // wait that follows is for the banner to leave the screen.
    clock.advance(Notifier::defaultDuration);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("notifyBanner")) == nullptr; }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("descontoAcrescimoVenda")), nullptr);
    // The refused amount is still in the field, for the operator to correct.
    EXPECT_EQ(ui.textOf("acrescimoField"), QStringLiteral("250"));
    ui.tapNamed("acrescimoAcao");   // now the clear icon
    EXPECT_TRUE(shows("acrescimoField", QStringLiteral("0,00")));
    ui.tapNamed("closeButton");
    EXPECT_FALSE(runTask(std::move(opened)).has_value());
}

// A press beside the dialog closes it with nothing while nothing was typed; once an amount is typed (by keys
// or by its keypad's taps) and a refusal's notice has come and gone, presses there keep it with the amount,
// and only its cross or Esc close it.
TEST_F(VendaAjusteDialogsWidgetTest, aTypedAmountIsNotLostToAPressBesideTheDialog) {
    // First the untouched dialog: a single press outside ends the task with no value.
    auto vazio = openDescontoAcrescimoVenda(realServices(), venda({200}, "u-super"));
    ui.waitFor("descontoAcrescimoVenda");
    settle();
    ui.tapOutside();
    EXPECT_FALSE(runTask(std::move(vazio)).has_value());

    // Both ways of entering the amount are tried on a fresh dialog, as each could mark it as typed
    // by a different path.
    for (const bool porTeclas : {true, false}) {
        SCOPED_TRACE(porTeclas ? "pelas teclas" : "pelo teclado da tela");
        auto opened = openDescontoAcrescimoVenda(realServices(), venda({200}, "u-super"));
        ui.waitFor("descontoAcrescimoVenda");
        settle();
        ui.tapNamed("acrescimoTipo");
        ui.tapNamed("acrescimoField");
        if (porTeclas) {
            keys("250");
        } else {
            for (const char *tecla : {"key2", "key5", "key0"}) ui.tapNamed(tecla);
        }
        ui.tapNamed("keyOk");
        EXPECT_TRUE(shows("notifyMessage", QStringLiteral("O acréscimo não pode ser maior que o valor da venda.")));
        clock.advance(Notifier::defaultDuration);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("notifyBanner")) == nullptr; }, 15'000));
        // find() gives the named visual item, but the flag read below belongs to the popup, so the
        // loop climbs the QObject parents until it meets one, or ends in null and fails the
        // assertion.
        QObject *dialogo = ui.find(QStringLiteral("descontoAcrescimoVenda"));
        while (dialogo && !dialogo->inherits("QQuickPopup")) dialogo = dialogo->parent();
        ASSERT_NE(dialogo, nullptr);
        // The outside taps wait until this flag is off, so that the typed amount alone has to keep
        // the dialog open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogo->property("noticeNear").toBool(); }, 15'000));
        for (int i = 0; i < 3; ++i) ui.tapOutside();
        // A closing dialog would still be visible for a moment, so the check comes after the
        // transition has had its time.
        settle();
        ASSERT_NE(ui.find(QStringLiteral("descontoAcrescimoVenda")), nullptr) << "um toque ao lado fechou o diálogo";
        EXPECT_EQ(ui.textOf("acrescimoField"), QStringLiteral("250"));
        QTest::keyClick(ui.window, Qt::Key_Escape);
        EXPECT_FALSE(runTask(std::move(opened)).has_value());
    }
}

TEST_F(VendaAjusteDialogsWidgetTest, feesLaunchedByTapsAreHandedBackBySalvarAndDroppedByCancelar) {
    // One password is supplied, for the one removal made below.
    prompter.passwords = {QStringLiteral("3333")};
    auto opened = openTaxasVenda(realServices(), venda({200}, "u-super"));
    ui.waitFor("fixa_tx-couvert");
    EXPECT_EQ(ui.textOf("fixaNome"), QStringLiteral("0x Couvert"));
    EXPECT_EQ(ui.textOf("fixaUnidade"), QStringLiteral("Un: 5,00"));
    EXPECT_EQ(ui.textOf("percentualTexto"), QStringLiteral("10%"));
    // Each tap adds one unit at 5,00, so three give 15,00.
    for (int i = 0; i < 3; ++i) ui.tapNamed("fixa_tx-couvert");
    EXPECT_TRUE(shows("fixaNome", QStringLiteral("3x Couvert")));
    EXPECT_EQ(ui.textOf("fixaValor"), QStringLiteral("15,00"));
    EXPECT_EQ(ui.find(QStringLiteral("fixa_tx-couvert"))->property("color").value<QColor>(), QColor(0xD8, 0xE4, 0xEE));
    ui.tapNamed("switch_tx-servico");
    // The 10% fee on a sale of 200 is 20,00; with the two units left after the removal, 2 x 5,00,
    // the fees total 30,00.
    EXPECT_TRUE(shows("totalPercentuais", QStringLiteral("R$ 20,00")));
    ui.tapNamed("fixaAcao");   // one off, by the manager's password
    EXPECT_TRUE(shows("fixaNome", QStringLiteral("2x Couvert")));
    EXPECT_EQ(ui.textOf("totalFixas"), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(ui.textOf("totalTaxas"), QStringLiteral("R$ 30,00"));
    screenshot("taxas_venda.png");
    ui.tapNamed("salvarButton");
    const std::optional<VendaEntityStruct> salva = runTask(std::move(opened));
    ASSERT_TRUE(salva.has_value());
    EXPECT_DOUBLE_EQ(salva->totalTaxas(), 30);
    // The removal accounts for the single prompt: adding units, switching the percentage on and
    // saving asked for none.
    EXPECT_EQ(prompter.modals, 1);

    // Reopened on the saved sale, the dialog starts from its two units. The third is added only
    // inside the dialog, and cancelling answers with no sale at all, so the caller keeps the one
    // it had.
    auto cancelado = openTaxasVenda(realServices(), *salva);
    ui.waitFor("fixa_tx-couvert");
    EXPECT_TRUE(shows("fixaNome", QStringLiteral("2x Couvert")));
    ui.tapNamed("fixa_tx-couvert");
    EXPECT_TRUE(shows("fixaNome", QStringLiteral("3x Couvert")));
    ui.tapNamed("cancelarButton");
    EXPECT_FALSE(runTask(std::move(cancelado)).has_value());
}

TEST_F(VendaAjusteDialogsWidgetTest, aTerminalWithoutFeesShowsOnlyTheNotice) {
    // Emptied before the dialog opens, so that it finds no fee to list.
    c().execute(QStringLiteral("DELETE FROM taxa_terminal"));
    auto opened = openTaxasVenda(realServices(), venda({200}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("vazioTexto") == QStringLiteral("Não há taxas cadastradas"); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("percentuaisList")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("fixasList")), nullptr);
    ui.tapNamed("salvarButton");
    const std::optional<VendaEntityStruct> result = runTask(std::move(opened));
    // Saving with no fees still answers with a sale, unlike cancelling, which answers with
    // nothing.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->taxasLancadas().empty());
}

TEST_F(VendaAjusteDialogsWidgetTest, thePaymentBarsMenuOpensBothDialogsAndHandsTheirSaleToTheScreen) {
    RealVendaDialogOpeners openers(realServices());
    NavBarPaymentModel bar(openers, reporter);
    std::vector<VendaEntityStruct> entregues;
    // Collects each sale the bar hands over, so the count shows that a dialog reported once and
    // the entry shows what it reported.
    bar.setOnVendaChanged([&](VendaEntityStruct v) { entregues.push_back(std::move(v)); });
    bar.setVenda(venda({200}, "u-super"));

    auto desconto = bar.handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent::descontoAcrescimo);
    ui.waitFor("descontoAcrescimoVenda");
    ui.tapNamed("descontoField");
    keys("5");
    QTest::keyClick(ui.window, Qt::Key_Enter);
    runTask(std::move(desconto));
    // The callback has run by the time the bar's task ends, so the list can be read without
    // polling.
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_DOUBLE_EQ(entregues[0].descontoVenda()->value(), 0.05);

    // The discounted sale is given back to the bar, so the fee dialog works on it and the final
    // check can show that saving fees keeps the discount.
    bar.setVenda(entregues[0]);
    auto taxas = bar.handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent::taxas);
    ui.tapNamed("switch_tx-servico");
    // The fee is taken on the full 200, not on the 190 left after the 5% discount, which would
    // give 19,00.
    EXPECT_TRUE(shows("totalPercentuais", QStringLiteral("R$ 20,00")));
    ui.tapNamed("salvarButton");
    runTask(std::move(taxas));
    ASSERT_EQ(entregues.size(), 2u);
    EXPECT_DOUBLE_EQ(entregues[1].totalTaxasPercentuais(), 20);
    EXPECT_DOUBLE_EQ(entregues[1].descontoVenda()->value(), 0.05);

    runTask(openers.openConta(entregues[1]));   // the bill is not this dialog's: nothing opens
    EXPECT_EQ(ui.find(QStringLiteral("taxasVenda")), nullptr);
}

} // namespace
} // namespace pdv::test
