// The complements dialog, the product search and the product information pop-up over a real window, each
// opened through its opener as the sale screens do and driven by taps and keys; fails on any QML warning.
#include "core/pdv_application/actions/registry_list_actions.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/sales_widgets/complements/complements_model.h"
#include "pages/venda/sales_widgets/product_inventory/product_inventory_model.h"
#include "pages/venda/sales_widgets/search_product/search_product_model.h"
#include "support/run_task.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"
#include "unit/core/cardapio/menu_rows.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace pdv::test {
namespace {

using std::chrono::milliseconds;

// A window with the dialog host wired to it, and a menu database seeded afresh for each test.
// Members are built in the order declared, and that order matters: the host needs the window's
// engine and the router, and the database source needs the menu file. A test opens a dialog,
// drives it until it closes, and only then runs the opener's task to read its result.
class SalesWidgetsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can use the window
        // without checking it.
        ASSERT_NE(ui.window, nullptr);
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
        putGrupoProdutos(menu.c(), {QStringLiteral("gp1"), QStringLiteral("Pizzas"), 1});
        // The pizza is put in first but has `ordem` 2 against the drink's 1, so the search lists
        // it second, as `produtoNome1`.
        putProduto(menu.c(), {.id = QStringLiteral("prod-1"), .nome = QStringLiteral("Pizza Calabresa"),
                              .grupo = QStringLiteral("gp1"), .ordem = 2});
        putProduto(menu.c(), {.id = QStringLiteral("prod-2"), .nome = QStringLiteral("Coca"),
                              .grupo = QStringLiteral("gp1"), .ordem = 1});
        putGrupoComplementos(menu.c(), {QStringLiteral("gc"), QStringLiteral("Adicionais")});
        putComplemento(menu.c(), {QStringLiteral("k-bacon"), QStringLiteral("Bacon")});
        putComplemento(menu.c(), {QStringLiteral("k-ovo"), QStringLiteral("Ovo")});
        linkComplemento(menu.c(), QStringLiteral("k-bacon"), QStringLiteral("gc"));
        linkComplemento(menu.c(), QStringLiteral("k-ovo"), QStringLiteral("gc"));
        // Only `prod-1` gets the group, which is why the complement tests read their list for that
        // product.
        linkProduto(menu.c(), QStringLiteral("prod-1"), QStringLiteral("gc"));
    }
    // Runs even after a fatal assertion in the test, and gives one failure for each warning, so
    // the tests don't check warnings themselves.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Waits up to 3 seconds for the name to leave the window. A name that was never shown counts
    // as closed too, so wait for the dialog to appear before relying on this.
    bool closed(const char *name) {
        return QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(name)) == nullptr; }, 3000);
    }

    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    IgnoringReporter reporter;
    DialogHost host{ui.host.engine(), router, reporter};
    MenuDbFile menu;
    FixedDatabaseSource databases{menu.db()};
    VirtualTime clock;
};

TEST_F(SalesWidgetsDialogsTest, complementsAndANoteChosenInTheSheetComeBackInTheSale) {
    const VendaEntityStruct venda = vendaBalcaoCom({linha({})});
    // Must come before the list is read, because the sheet is handed that list and not the row
    // changed here.
    menu.c().execute(QStringLiteral("UPDATE complemento_produto SET tipo_impacto_preco = '' WHERE id = 'k-ovo'"));
    const ReadList<GrupoComplementosEntityStruct> grupos =
        runTask(grupoComplementosListAction(databases, {}, true, QStringLiteral("prod-1")));
    // The opener gets the whole sale and the line being edited. Its task gives back the changed
    // sale on confirm, or nothing on cancel.
    auto opened = openComplements({clock, host, databases}, grupos, venda, venda.produtosLancados().front());
    ui.waitFor("complementsSheet");
    // The sheet shows before its list has made the first row, which a loaded machine can delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.textOf("complementoNome0").isEmpty(); }, 15'000));
    EXPECT_EQ(ui.textOf("complementoNome0"), QStringLiteral("Bacon"));
    EXPECT_EQ(ui.textOf("complementoPreco0"), QStringLiteral("+ R$ 2,50"));
    // A complement whose price impact the contract doesn't have is left out, and the sheet says so.
    EXPECT_EQ(ui.find(QStringLiteral("complementoNome1")), nullptr);
    EXPECT_EQ(ui.textOf("omitidosTexto"), QStringLiteral("1 complemento não pôde ser lido e foi omitido."));
    EXPECT_EQ(ui.find(QStringLiteral("complementoBadge0")), nullptr);

    // Each tap waits for its own count, 1, 2, then 3, before the next one, so a lost or doubled
    // tap shows at the step where it happens.
    for (int i = 0; i < 3; ++i) {
        ui.tapNamed("complementoCard0");
        const QString esperado = QString::number(i + 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade0") == esperado; }, 15'000)) << i;
    }
    // Takes one off the three, and the sale must come back with this 2.
    ui.tapNamed("complementoRetirar0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade0") == QStringLiteral("2"); }, 15'000));

    ui.tapNamed("observacaoPill");
    // 100 characters are enough to bring up the limit notice. The next `typeInto` replaces them,
    // as the sale ends up with just "sem cebola", and the notice has to go away again.
    ui.typeInto("novaObservacaoField", QString(100, u'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("limiteAviso")) != nullptr; }, 15'000));
    ui.typeInto("novaObservacaoField", QStringLiteral("sem cebola"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("limiteAviso")) == nullptr; }, 15'000));

    ui.tapNamed("confirmarButton");
    EXPECT_TRUE(closed("complementsSheet"));
    const std::optional<VendaEntityStruct> result = runTask(std::move(opened));
    ASSERT_TRUE(result.has_value());
    const ProdutoLancadoEntityStruct item = result->produtosLancados().front();
    // The repeated taps make one entry with quantity 2, not two entries of the same complement.
    ASSERT_EQ(item.complementos().size(), 1U);
    EXPECT_DOUBLE_EQ(item.complementos().front().quantidade(), 2);
    ASSERT_EQ(item.observacoes().size(), 1U);
    EXPECT_EQ(item.observacoes().front().observacao(), QStringLiteral("sem cebola"));
}

// A scanner's code typed into the window while the sheet is open ends with Enter, which never confirms the
// sheet: the item would go to the kitchen unchosen.
TEST_F(SalesWidgetsDialogsTest, aScannersEnterUnderTheComplementsSheetConfirmsNothing) {
    const VendaEntityStruct venda = vendaBalcaoCom({linha({})});
    const ReadList<GrupoComplementosEntityStruct> grupos =
        runTask(grupoComplementosListAction(databases, {}, true, QStringLiteral("prod-1")));
    auto opened = openComplements({clock, host, databases}, grupos, venda, venda.produtosLancados().front());
    ui.waitFor("complementsSheet");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.textOf("complementoNome0").isEmpty(); }, 15'000));
    // Sent to the window with no field tapped first, as a scanner's keys would arrive.
    for (const char c : std::string("7891234567895")) QTest::keyClick(ui.window, c);
    QTest::keyClick(ui.window, Qt::Key_Return);
    // That nothing closes can only be shown by letting time pass, so this waits the full 1.5
    // seconds whenever the test succeeds.
    EXPECT_FALSE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 1500))
        << "o Enter do leitor confirmou a folha";
    // Nor was "Confirmar" tried: it would have named the group the item still needs.
    EXPECT_EQ(ui.textOf("complementsAvisoTexto"), QString());
    ui.tapNamed("cancelarButton");
    EXPECT_TRUE(closed("complementsSheet"));
    // Cancelling ends the task with no sale, so the opener has nothing to apply.
    EXPECT_FALSE(runTask(std::move(opened)).has_value());
}

TEST_F(SalesWidgetsDialogsTest, theComplementsSheetSaysHowManyComplementsItLeftOut) {
    const VendaEntityStruct venda = vendaBalcaoCom({linha({})});
    // Here a creation date that isn't a date makes the row unreadable, a different cause from the
    // price impact in the first test; the omission and its notice must be the same.
    menu.c().execute(QStringLiteral("UPDATE complemento_produto SET data_criacao = 'ontem' WHERE id = 'k-ovo'"));
    const ReadList<GrupoComplementosEntityStruct> grupos =
        runTask(grupoComplementosListAction(databases, {}, true, QStringLiteral("prod-1")));
    auto opened = openComplements({clock, host, databases}, grupos, venda, venda.produtosLancados().front());
    ui.waitFor("complementsSheet");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("omitidosTexto") ==
                                             QStringLiteral("1 complemento não pôde ser lido e foi omitido."); }, 15'000))
        << ui.textOf("omitidosTexto").toStdString();
    EXPECT_EQ(ui.textOf("complementoNome0"), QStringLiteral("Bacon"));
    EXPECT_EQ(ui.find(QStringLiteral("complementoNome1")), nullptr);
    // Checked while the omission notice is still on the window, so its text is covered as well.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    ui.tapNamed("cancelarButton");
    EXPECT_TRUE(closed("complementsSheet"));
    EXPECT_FALSE(runTask(std::move(opened)).has_value());
}

TEST_F(SalesWidgetsDialogsTest, aProductFoundByTypingIsHandedToTheOpenerAndTheSearchCloses) {
    QStringList escolhidos;
    // This lambda is a plain function, not a coroutine: the name is recorded during the call
    // itself, and the inner coroutine, which captures nothing, only supplies a task to return. A
    // coroutine lambda would read its capture through the closure, which has to outlive it.
    auto escolher = [&escolhidos](ProdutoEntityStruct p) -> QCoro::Task<> {
        escolhidos << p.nome;
        return []() -> QCoro::Task<> { co_return; }();
    };
    auto opened = openSearchProduct({clock, clock, host, databases, [] { return true; }}, escolher);
    ui.waitFor("searchProductBox");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("produtoNome1") == QStringLiteral("Pizza Calabresa"); }, 15'000));
    EXPECT_EQ(ui.textOf("produtoGrupo0"), QStringLiteral("Pizzas"));
    EXPECT_EQ(ui.textOf("produtoPreco0"), QStringLiteral("R$ 12,50"));
    ASSERT_NE(ui.find(QStringLiteral("cameraButton")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("cameraButton"))->property("color").value<QColor>(), QColor("#57636C"));
    EXPECT_EQ(ui.find(QStringLiteral("limparBusca")), nullptr);

    ui.typeInto("pesquisarField", QStringLiteral("pizza"));
    // The search waits on the virtual clock, so the debounce passes only when the test advances
    // it, and that has to come after the typing.
    clock.advance(SearchProductModel::searchDebounce);
    // The drink's row drops out, leaving one, so the pizza moves from row 1 to row 0. Typing
    // "pizza" in lower case finds "Pizza Calabresa".
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("produtoRow1")) == nullptr; }, 15'000));
    EXPECT_EQ(ui.textOf("produtoNome0"), QStringLiteral("Pizza Calabresa"));
    EXPECT_NE(ui.find(QStringLiteral("limparBusca")), nullptr);

    ui.tapNamed("produtoRow0");
    // A short real wait lets the tap be handled before the virtual clock jumps; a delay that began
    // after the jump would not run out, and the search would stay open.
    QTest::qWait(50);
    clock.advance(SearchProductModel::selectionDelay);
    EXPECT_TRUE(closed("searchProductBox"));
    runTask(std::move(opened));
    // Exactly one name: the opener's callback ran once for the single tap.
    EXPECT_EQ(escolhidos, QStringList{"Pizza Calabresa"});
}

TEST_F(SalesWidgetsDialogsTest, theInformationPopUpShowsTheProductAndAFixedStock) {
    // The second case covers a product with nothing filled in: name and value become an empty text
    // and 0.0, the description stays absent, and the card must show its placeholders and "0,00".
    // The first shows the number format, 1234.5 as "1.234,50".
    const struct {
        const char *what;
        std::optional<QString> nome;
        std::optional<double> valor;
        std::optional<QString> descricao;
        QString nomeTexto, valorTexto, descricaoTexto;
    } cases[] = {
        {"full", QStringLiteral("Pizza"), 1234.5, QStringLiteral("Massa fina"), "Pizza", "1.234,50", "Massa fina"},
        {"empty", std::nullopt, std::nullopt, std::nullopt, "Nome do produto", "0,00", "Descrição"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProdutoEntityStruct p;
        p.nome = c.nome.value_or(QString());
        p.valor = c.valor.value_or(0.0);
        p.descricao = c.descricao;
        auto opened = openProductInventory(host, p);
        ui.waitFor("productInventoryCard");
        EXPECT_EQ(ui.textOf("estoqueTitulo"), QStringLiteral("Estoque"));
        EXPECT_EQ(ui.textOf("produtoNome"), c.nomeTexto);
        EXPECT_EQ(ui.textOf("produtoValor"), c.valorTexto);
        EXPECT_EQ(ui.textOf("produtoDescricao"), c.descricaoTexto);
        // Neither case gives the product a stock, and both must read 0 UN.
        EXPECT_EQ(ui.textOf("estoqueQuantidade"), QStringLiteral("0"));
        EXPECT_EQ(ui.textOf("estoqueUnidade"), QStringLiteral("UN"));
        ui.tapNamed("fecharButton");
        // The card has to be gone before the next case opens its own, or the lookups by name could
        // find the old one.
        EXPECT_TRUE(closed("productInventoryCard"));
        runTask(std::move(opened));
    }
}

} // namespace
} // namespace pdv::test
