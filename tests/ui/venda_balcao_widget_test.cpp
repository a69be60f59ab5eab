// The manual price dialog through the real dialog host, and the counter-sale screen in a window: the price
// typed as the operator types it, and a product tile launching into a new counter sale. Any QML warning fails.
#include "app_kit/app_router.h"
#include "pages/venda/venda_shared/components/manual_price_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/ui_window.h"
#include "unit/pages/venda/venda_balcao/venda_balcao_fixture.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace pdv::test {
namespace {

/// The visible item under `item` whose text is `text`.
QQuickItem *balcaoItemByText(QQuickItem *item, const QString &text) {
    // A hidden item does not end the search, but its children cannot match either, as Qt Quick
    // reports them as not visible too. An item with no text property reads as an empty string, so
    // an empty `text` would match the first visible one of those.
    if (item->isVisible() && item->property("text").toString() == text) return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = balcaoItemByText(child, text)) return found;
    }
    return nullptr;
}

TEST(ManualPriceParse, spacesAndCommasAreReadAndNothingElseIsGuessed) {
    // Spaces are dropped even between digits, so " 1 0 " is 10, and a comma serves as the decimal
    // point. With a thousands point as well, "1.234,56" is no number and gives nothing. "-5" does
    // parse here; it is the price rule below that refuses it, answering NaN.
    const std::vector<std::pair<QString, std::optional<double>>> cases = {
        {QStringLiteral("24,90"), 24.9},     {QStringLiteral("24.90"), 24.9},  {QStringLiteral(" 1 0 "), 10},
        {QStringLiteral("1.234,56"), std::nullopt}, {QStringLiteral(""), std::nullopt}, {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("-5"), -5},
    };
    for (const auto &[texto, esperado] : cases) EXPECT_EQ(parseManualPrice(texto), esperado) << texto.toStdString();
    // Only a number above zero is a price.
    for (const char *recusado : {"0", "0,00", "-5", "", "1.234,56"})
        EXPECT_TRUE(std::isnan(ManualPriceRules::acceptedPrice(QString::fromLatin1(recusado)))) << recusado;
    ProdutoEntityStruct semValor;
    ProdutoEntityStruct comValor;
    comValor.valor = 24.9;
    EXPECT_EQ(manualPriceInitialText(comValor), QStringLiteral("24,90"));
    // A product whose value was never set starts the field at zero, a text the dialog will not
    // accept as it stands.
    EXPECT_EQ(manualPriceInitialText(semValor), QStringLiteral("0,00"));
}

class ManualPriceDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops here without a window, and GoogleTest then skips the test body.
        ASSERT_NE(ui.window, nullptr);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
        produto.nome = QStringLiteral("Pizza Calabresa");
        produto.valor = 24.9;
    }
    void TearDown() override {
        // Fails the test for a QML warning even when its own checks passed.
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Takes the task by value, so the caller must move it in and cannot use it again. The short
    // wait lets the tap that closes the dialog be handled before the task is run to its end.
    std::optional<double> closes(QCoro::Task<std::optional<double>> task) {
        QTest::qWait(50);
        return runTask(std::move(task));
    }

    UiWindow ui;
    FakeRouter fakeRouter;
    AppRouter router;
    IgnoringReporter reporter;
    // Comes after the window, router and reporter it is built from, and so is destroyed before
    // them.
    DialogHost host{ui.host.engine(), router, reporter};
    ProdutoEntityStruct produto;
};

TEST_F(ManualPriceDialogTest, aPriceNotAboveZeroIsRefusedUntilAGoodOneIsApplied) {
    auto dialog = showManualPriceDialog(host, produto);
    ASSERT_NE(ui.waitFor("precoField"), nullptr);
    EXPECT_EQ(ui.textOf("precoField"), QStringLiteral("24,90"));
    EXPECT_EQ(ui.textOf("produtoNome"), QStringLiteral("Pizza Calabresa"));

    // typeInto() selects all and erases first, so the initial "24,90" does not mix with the new
    // text.
    ui.typeInto("precoField", QStringLiteral("0,00"));
    ui.tapNamed("aplicarButton");
    ASSERT_NE(ui.waitFor("precoErro"), nullptr);
    EXPECT_EQ(ui.textOf("precoErro"), QStringLiteral("Informe um valor maior que zero."));
    // Typing does not clear the message; only a good price closes the dialog.
    ui.typeInto("precoField", QStringLiteral("19,5"));
    EXPECT_EQ(ui.textOf("precoErro"), QStringLiteral("Informe um valor maior que zero."));
    ui.tapNamed("aplicarButton");
    // The comma text "19,5" comes back as the number 19.5; a dismissed dialog would give an empty
    // optional and fail the comparison.
    EXPECT_EQ(closes(std::move(dialog)), 19.5);
}

TEST_F(ManualPriceDialogTest, cancelAndATapOutsideAnswerNothing) {
    auto cancelled = showManualPriceDialog(host, produto);
    // No wait is needed before this, as tapNamed() waits for the button itself.
    ui.tapNamed("cancelarButton");
    EXPECT_EQ(closes(std::move(cancelled)), std::nullopt);

    auto outside = showManualPriceDialog(host, produto);
    // tapOutside() does not wait for anything, so the dialog must be on screen first or the tap
    // would land on the bare window.
    ASSERT_NE(ui.waitFor("precoField"), nullptr);
    ui.tapOutside();
    EXPECT_EQ(closes(std::move(outside)), std::nullopt);
}

class VendaBalcaoWidgetTest : public VendaBalcaoFixture {
protected:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        router.setWindow(ui.window);
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    UiWindow ui;
};

// Wide: the counter's title, its groups and products; a tile launches into the new sale; the bar is there.
TEST_F(VendaBalcaoWidgetTest, aTileLaunchesIntoTheNewCounterSale) {
    ui.window->resize(1366, 768);
    auto model = modelo(daHome());
    // The local pointer owns the model; this keeps the QML engine from ever deleting it. The page
    // is declared after the model and so goes first, leaving no binding on a destroyed model.
    QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    std::unique_ptr<QObject> page =
        ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nVendaBalcaoWidget { anchors.fill: parent }\n"),
                       {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                        {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model.get())}});
    ASSERT_NE(page, nullptr) << ui.warnings().join(u'\n').toStdString();
    // The sale and the two products arrive while events run, so nothing is looked for on screen
    // until both are in the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasVenda() && model->produtos()->rowCount() == 2; }, 15'000));
    ASSERT_NE(ui.waitFor("navBarSales"), nullptr);
    EXPECT_EQ(model->titulo(), QStringLiteral("Balcão"));

    QQuickItem *coca = nullptr;
    // The lambda keeps the item it finds, so the tap uses the very tile that ended the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (coca = balcaoItemByText(ui.window->contentItem(), QStringLiteral("Coca"))); },
                                15'000));
    // tap() works out the tile's centre when called, so the layout gets time to settle first.
    QTest::qWait(300);
    ui.tap(coca);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->lancados()->rowCount() == 1; }, 15'000));
    // The launch's scroll waits for the list to settle.
    avanca(std::chrono::milliseconds(200));
    EXPECT_EQ(nomesLancados(*model), QStringList{QStringLiteral("Coca 1x12.5")});
}

// At the counter as at the table: the real sheet refuses "Confirmar" until the mandatory border is chosen,
// and Esc on a just launched pizza takes it back out of the sale.
TEST_F(VendaBalcaoWidgetTest, aMandatoryComplementIsAskedForAndEscTakesTheLaunchBack) {
    ui.window->resize(1920, 1080);
    // This test needs a dialog host of its own, built over the fixture's router and notifier. It
    // is declared before the model and the page, so it outlives both.
    AppRouter appRouter;
    appRouter.init(&router);
    DialogHost host(ui.host.engine(), appRouter, notifier);
    edicao.folhaReal = &host;
    // The mandatory group is set up before the model is built and the pizza launched.
    edicao.bordaObrigatoria();
    auto model = modelo(daHome());
    QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    std::unique_ptr<QObject> page =
        ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nVendaBalcaoWidget { anchors.fill: parent }\n"),
                       {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                        {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model.get())}});
    ASSERT_NE(page, nullptr) << ui.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasVenda() && model->produtos()->rowCount() == 2; }, 15'000));
    // An ASSERT inside a lambda leaves only the lambda, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto lancaPizza = [&] {
        QQuickItem *pizza = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (pizza = balcaoItemByText(ui.window->contentItem(), QStringLiteral("Pizza Calabresa"))); }, 15'000));
        QTest::qWait(300);
        ui.tap(pizza);
        ASSERT_NE(ui.waitFor("complementsSheet"), nullptr);
        // The sheet can be visible before its complements are filled in, so the first name is
        // waited for too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoNome1") == QStringLiteral("Cheddar"); }, 15'000));
    };

    ASSERT_NO_FATAL_FAILURE(lancaPizza());
    QTest::keyClick(ui.window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 15'000));
    // Polled separately from the sheet, since the line may leave the sale only after the sheet has
    // gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->lancados()->rowCount() == 0; }, 15'000));

    ASSERT_NO_FATAL_FAILURE(lancaPizza());
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementsAvisoTexto") == QStringLiteral("Escolha ao menos 1 em Bordas"); },
                                15'000));
    // The refused confirmation leaves the pizza launched: one line, neither removed nor doubled.
    EXPECT_EQ(model->lancados()->rowCount(), 1);
    ui.tapNamed("complementoCard1");
    // The quantity on the card shows that the choice was taken in, so the second confirmation
    // meets the minimum of 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade1") == QStringLiteral("1"); }, 15'000));
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 15'000));
    // The sheet's sale reaches the screen once the sheet has finished closing.
    const QStringList esperado{QStringLiteral("Pizza Calabresa[1x Cheddar]")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return linhasComComplementos(*model) == esperado; }, 15'000))
        << linhasComComplementos(*model).join(u'|').toStdString();
}

} // namespace
} // namespace pdv::test
