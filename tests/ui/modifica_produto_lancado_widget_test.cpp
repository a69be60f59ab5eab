// The launched-item dialog over a real window, opened through its opener as a sale screen does, driven by
// taps and keys; fails on any QML warning.
#include "fakes/fake_router.h"
#include "ui/overlays/notifier.h"
#include "ui/ui_window.h"
#include "unit/pages/venda/item_dialog_fixture.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

using std::chrono::milliseconds;

// Members are destroyed in reverse order, so the notifier and the dialog host go before the router
// they use and before the window whose engine they were built on. Keep `ui` first.
class ModificaProdutoLancadoWidgetTest : public ItemDialogFixture {
protected:
    // The window goes to the fake router before `init`, so the router has it from the start. The
    // larger size is only for saved pictures; without the variable the window keeps its own.
    void SetUp() override {
        ItemDialogFixture::SetUp();
        ASSERT_NE(ui.window, nullptr);
        if (!screenshotDir().isEmpty()) ui.window->resize(1366, 768);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
    }
    void TearDown() override {
        // Runs after the test body, so one QML warning fails a test whose own checks all passed.
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // One virtual clock fills the first two places, so a single `clock.advance` moves both. The
    // host and the notifier are the real ones of this fixture.
    ModificaProdutoLancadoServices realServices() { return {clock, clock, host, sheets, prompter, reader, source}; }

    // Real time, not the virtual clock: a tap sent while the dialog still moves could miss its
    // target.
    void settle() { QTest::qWait(350); }   // past the open transition
    /// Where a look at the dialog is saved, when asked for (under a real display).
    static QString screenshotDir() { return qEnvironmentVariable("PDV_SCREENSHOT_DIR"); }

    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    IgnoringReporter reporter;
    DialogHost host{ui.host.engine(), router, reporter};
    Notifier sheets{ui.host.engine(), router, clock};
};

TEST_F(ModificaProdutoLancadoWidgetTest, quantityDiscountAndATypedQuantityConfirmedAtOnce) {
    const VendaEntityStruct v = venda({linha({.id = "linha-1", .valor = 10, .quantidade = 2})}, "u-super");
    // The task is kept, not awaited: the dialog stays open while the test drives it, and `runTask`
    // collects the answer at the end.
    auto opened = openModificaProdutoLancado(realServices(), v, linhaDe(v, QStringLiteral("linha-1")));
    settle();
    EXPECT_EQ(ui.textOf("nomeProduto"), QStringLiteral("X-Burguer"));
    EXPECT_EQ(ui.textOf("valorFinal"), QStringLiteral("R$ 20,00"));
    EXPECT_EQ(ui.textOf("quantidadeField"), QStringLiteral("2"));
    EXPECT_EQ(ui.textOf("tipoAlteracaoTexto"), QStringLiteral("Desconto"));
    EXPECT_EQ(ui.textOf("tipoValorTexto"), QStringLiteral("Porcent."));

    ui.tapNamed("maisButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("valorFinal") == QStringLiteral("R$ 30,00"); }, 15'000));
    EXPECT_EQ(ui.textOf("quantidadeField"), QStringLiteral("3"));

    ui.typeInto("valorField", QStringLiteral("10"));
    // The typed discount counts only after the field's pause, which runs on the virtual clock: 3 x
    // 10 less 10 % is 27.
    clock.advance(ModificaProdutoLancadoModel::fieldDebounce);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("valorFinal") == QStringLiteral("R$ 27,00"); }, 15'000));

    if (!screenshotDir().isEmpty()) {
        QTest::qWait(1500);
        ui.window->grabWindow().save(QDir(screenshotDir()).filePath(QStringLiteral("modifica_produto.png")));
    }

    ui.typeInto("quantidadeField", QStringLiteral("4x"));   // the letter is dropped; confirmed before its half second
    EXPECT_EQ(ui.textOf("quantidadeField"), QStringLiteral("4"));
    // The clock is not advanced after the typing, so the confirm itself has to take in the pending
    // 4. With the 10 % kept, 4 x 10 gives 36.
    ui.tapNamed("confirmarButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("modificaProdutoCard")) == nullptr; }, 15'000));
    const std::optional<VendaEntityStruct> result = runTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    const ProdutoLancadoEntityStruct linhaFinal = linhaDe(*result, QStringLiteral("linha-1"));
    EXPECT_EQ(linhaFinal.quantidade(), 4.0);
    EXPECT_EQ(linhaFinal.desconto().displayValue(), 10.0);
    EXPECT_EQ(linhaFinal.valorFinal(), 36.0);
}

TEST_F(ModificaProdutoLancadoWidgetTest, removalWithAReasonAndATapOutsideGivesNothing) {
    const VendaEntityStruct v = venda({linha({.id = "linha-1", .valor = 10}),
                                       linha({.id = "linha-2", .valor = 5, .produtoId = "prod-2"})},
                                      "u-super");
    auto dismissed = openModificaProdutoLancado(realServices(), v, linhaDe(v, QStringLiteral("linha-1")));
    settle();
    // An edit is made first, so the empty answer below shows that a tap outside drops a change.
    ui.tapNamed("maisButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("quantidadeField") == QStringLiteral("2"); }, 15'000));
    ui.tapOutside();
    EXPECT_FALSE(runTask(std::move(dismissed)).has_value());

    auto removing = openModificaProdutoLancado(realServices(), v, linhaDe(v, QStringLiteral("linha-1")));
    settle();
    ui.tapNamed("excluirButton");
    ui.waitFor("reason");
    settle();
    ui.tapNamed("confirmButton");   // blank: refused, the reason dialog stays
    // A refusal gives nothing to poll for, so a short fixed wait lets a wrong close show itself.
    QTest::qWait(100);
    EXPECT_NE(ui.find(QStringLiteral("reason")), nullptr);
    ui.tapNamed("reason");
    // The keys are sent to the window and reach the item that has the focus, hence the tap on the
    // field first.
    for (const char c : QByteArrayLiteral("pedido errado")) QTest::keyClick(ui.window, c);
    ui.tapNamed("confirmButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("modificaProdutoCard")) == nullptr; }, 15'000));
    const std::optional<VendaEntityStruct> result = runTask(std::move(removing));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->produtosLancados().size(), 1u);
    EXPECT_EQ(result->produtosLancados()[0].id(), QStringLiteral("linha-2"));
}

TEST_F(ModificaProdutoLancadoWidgetTest, aRefusedQuantityShowsTheSheetOverTheDialogWhichStays) {
    const VendaEntityStruct v = venda({linha({.id = "linha-1", .valor = 10, .quantidade = 1.5})}, "u-super");
    auto opened = openModificaProdutoLancado(realServices(), v, linhaDe(v, QStringLiteral("linha-1")));
    settle();
    EXPECT_EQ(ui.textOf("quantidadeField"), QStringLiteral("1,5"));
    ui.tapNamed("menosButton");
    // The sheet may not exist yet on the first polls, so the item is checked before its text is
    // read.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *message = ui.find(QStringLiteral("notifyMessage"));
        return message && message->property("text").toString() ==
                              QStringLiteral("A quantidade do produto lançado tem que ser maior que 0");
    }, 15'000));
    EXPECT_EQ(ui.textOf("notifyTitle"), QStringLiteral("Erro ao atualizar quantidade"));
    // The banner's time is virtual, but its removal needs the event loop, so the advance is
    // followed by a real wait.
    clock.advance(Notifier::defaultDuration);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("notifyBanner")) == nullptr; }, 15'000));
    EXPECT_NE(ui.find(QStringLiteral("modificaProdutoCard")), nullptr);
    EXPECT_EQ(ui.textOf("quantidadeField"), QStringLiteral("1,5"));
    // Unlike the tap outside, the close button answers with a sale, its line still at 1.5.
    ui.tapNamed("fecharButton");
    const std::optional<VendaEntityStruct> result = runTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(linhaDe(*result, QStringLiteral("linha-1")).quantidade(), 1.5);
}

} // namespace
} // namespace pdv::test
