// The sale-screen layout in a window, in both arrangements, over a recorded screen model.
#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/venda/venda_shared/components/venda_screen_fixture.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Builds a group with the icon name fixed to "cup" and the colour optional: fill passes nullopt
// for g2 to cover a group that has none.
GrupoProdutoEntityStruct grupoDe(QString id, QString nome, std::optional<ArgbColor> cor) {
    GrupoProdutoEntityStruct g;
    g.setId(id);
    g.setNome(nome);
    g.setCor(cor);
    g.setIconName(QStringLiteral("cup"));
    return g;
}

// Sets just the id, name and price; the remaining fields keep their defaults, so a test that
// depends on another one must set it itself.
ProdutoEntityStruct produtoComNome(QString id, QString nome, double valor) {
    ProdutoEntityStruct p;
    p.id = id;
    p.nome = nome;
    p.valor = valor;
    return p;
}

// Drives the real QML layout with a recording model behind it. A test usually calls fill to load
// the model, then show to build or resize the layout, acts through ui or on screen directly, and
// checks both the drawn texts and the calls screen recorded. Changes made on screen after show
// need a short wait before the items are read.
class VendaLayoutView : public ::testing::Test {
public:
    void SetUp() override { ASSERT_NE(ui.window, nullptr); }
    // Runs while the layout still exists, since members are destroyed after it, so a QML warning
    // raised at any point of the test body fails that test.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    // The first call creates the layout; later calls only resize the window, so one test can carry
    // the same QML tree and its state from one arrangement to another. The wait gives the event
    // loop time to lay the items out at the new size.
    void show(int w, int h) {
        ui.window->resize(w, h);
        if (!m_root) {
            m_root = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n"
                                                      "VendaScreenLayout { anchors.fill: parent }\n"),
                                    {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                     {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&screen)}});
            // A fatal assertion returns from show alone, not from the test that called it.
            ASSERT_NE(m_root, nullptr);
        }
        QTest::qWait(50);
    }
    // Loads a sale with one line, three groups and eight products. The sums agree: 2.5 x 1234.5 =
    // 3086.25 for the line, less the discount of 5 gives 3081.25. Many expected texts in the tests
    // come from these numbers, so a change here must be carried over to them.
    void fill() {
        VendaEntityStruct venda;
        venda.setIdentificacao(QStringLiteral("João da mesa 4"));
        UsuarioPdvEntityStruct responsavel;
        responsavel.setNome(QStringLiteral("Maria"));
        venda.setUltimoResponsavel(responsavel);
        ProdutoLancadoEntityStruct linha;
        linha.setId(QStringLiteral("l1"));
        linha.setProduto(produtoComNome(QStringLiteral("p1"), QStringLiteral("Chopp Pilsen 300ml"), 12.5));
        // A fractional quantity and a price above one thousand make both separators visible: 2.5
        // is drawn as "2,5" and 1234.5 as "1.234,50".
        linha.setQuantidade(2.5);
        linha.setValorUnitario(1234.5);
        linha.setValorFinal(3086.25);
        // Marks the line as launched earlier, which is what makes the lancadoExpedido item appear.
        linha.setLancadoPreviamente(true);
        ComplementoEntityStruct bacon;
        bacon.setNome(QStringLiteral("Bacon"));
        ComplementoLancadoEntityStruct baconLancado;
        baconLancado.setComplemento(bacon);
        baconLancado.setQuantidade(1.5);
        linha.setComplementos(std::vector{baconLancado});
        venda.setProdutosLancados(std::vector{linha});
        venda.setTotalDesconto(5);
        venda.setValorFinal(3081.25);
        screen.setVenda(venda);
        const auto verde = grupoDe(QStringLiteral("g1"), QStringLiteral("Bebidas"), ArgbColor::fromArgb(255, 0x2E, 0x7D, 0x32));
        // g2 has no colour and g3 has no name, so the group tiles are also drawn with those values
        // absent.
        screen.setGrupos({verde, grupoDe(QStringLiteral("g2"), QStringLiteral("Lanches"), std::nullopt),
                          grupoDe(QStringLiteral("g3"), QString(), ArgbColor::fromArgb(255, 0xC6, 0x28, 0x28))});
        screen.setGrupoSelecionado(verde);
        std::vector<ProdutoEntityStruct> produtos;
        for (int i = 0; i < 7; ++i)
            produtos.push_back(produtoComNome(QStringLiteral("p%1").arg(i), QStringLiteral("Cerveja long neck %1").arg(i), 9.9 + i));
        // An unbroken name of 35 characters gives the tile text no space to wrap at.
        produtos.push_back(produtoComNome(QStringLiteral("px"), QString(35, QLatin1Char('X')), 1234.5));
        screen.setProdutos(produtos);
    }
    // Does nothing unless PDV_SCREENSHOT_DIR is set. The result of the save is ignored, so a
    // missing folder does not fail a test.
    void screenshot(const char *name) {
        const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) ui.window->grabWindow().save(QDir(dir).filePath(QString::fromLatin1(name)));
    }
    // The result is null when nothing is found, so check it with shown before using it where the
    // item may be absent.
    QQuickItem *item(const char *name) const { return ui.find(QString::fromLatin1(name)); }
    bool shown(const char *name) const { return item(name) != nullptr; }

    test::UiWindow ui;
    VirtualTime time;
    // Declared after time, which its constructor takes, and before m_root, so the layout is
    // destroyed while its model still exists.
    RecordingVendaScreen screen{time};
    std::unique_ptr<QObject> m_root;
};

TEST_F(VendaLayoutView, beforeTheSaleLoadsThereIsNoAppBarAndTheHintsShow) {
    show(1366, 768);
    EXPECT_FALSE(shown("vendaAppBar"));
    EXPECT_TRUE(shown("wideArrangement"));
    EXPECT_TRUE(shown("produtosHint"));
    EXPECT_TRUE(shown("pedidoHint"));
    EXPECT_FALSE(shown("gruposTitle")) << "no groups: an empty box";
    EXPECT_EQ(ui.textOf("summaryTotal"), QStringLiteral("R$ 0,00"));
    // The base height of the box; with a discount row, as in the filled sale, it is 70.
    EXPECT_EQ(item("summaryBox")->height(), 56);
}

TEST_F(VendaLayoutView, wideArrangementShowsGroupsProductsAndOrder) {
    fill();
    show(1366, 768);
    screenshot("venda_1366x768.png");
    EXPECT_TRUE(shown("wideArrangement"));
    EXPECT_TRUE(shown("gruposTitle"));
    EXPECT_FALSE(shown("buscarProdutoAction"));
    EXPECT_TRUE(shown("identificacaoBadge"));
    EXPECT_TRUE(shown("responsavelAvatar"));
    EXPECT_FALSE(shown("cameraButton"));
    EXPECT_TRUE(ui.textOf("produtosHeader").contains(QStringLiteral("BEBIDAS")));
    EXPECT_TRUE(ui.textOf("produtosHeader").startsWith(QStringLiteral("Produtos do grupo: ")));
    EXPECT_EQ(ui.textOf("lancadoQuantidade"), QStringLiteral("2,5"));
    EXPECT_EQ(ui.textOf("lancadoUnitario"), QStringLiteral("1.234,50"));
    EXPECT_EQ(ui.textOf("lancadoComplemento"), QStringLiteral("● 1,5x Bacon"));
    EXPECT_TRUE(shown("lancadoExpedido"));
    EXPECT_EQ(ui.textOf("summaryDesconto"), QStringLiteral("Desconto:   5,00"));
    EXPECT_FALSE(shown("summaryAcrescimo"));
    EXPECT_EQ(item("summaryBox")->height(), 70);

    // Tile numbers start at 0, so produtoTile2 is p2. One tap must record the launch first and the
    // scroll after it.
    ui.tap(item("produtoTile2"));
    QTest::qWait(20);
    EXPECT_EQ(screen.eventos, (QStringList{QStringLiteral("lancar:p2"), QStringLiteral("rolar")}));
    ui.tap(item("grupoTile1"));
    QTest::qWait(20);
    EXPECT_EQ(screen.gruposFechados, QStringList{QStringLiteral("g2")});
    ui.tap(item("lancadoMenos"));
    ASSERT_EQ(screen.quantidades.size(), 1u);
    // The step is one whole unit even on a fractional quantity: 2.5 - 1 = 1.5.
    EXPECT_DOUBLE_EQ(screen.quantidades.front().second, 1.5);

    // A search that matches nothing.
    screen.setSearch(QStringLiteral("xyz"), {});
    QTest::qWait(20);
    EXPECT_TRUE(ui.textOf("produtosHeader").contains(QStringLiteral("\"xyz\"")));
    EXPECT_EQ(ui.textOf("listaVaziaText"), QStringLiteral("Nenhum produto encontrado para esta busca"));
    // Clearing the search text brings the group's products back without setting them again.
    screen.setSearch(QString(), {});
    QTest::qWait(20);
    EXPECT_TRUE(shown("produtoTile0"));
}

TEST_F(VendaLayoutView, aSearchThatLeftProductsOutSaysHowManyUnderItsHeader) {
    fill();
    show(1366, 768);
    EXPECT_FALSE(shown("omitidosTexto"));
    // One product was read and 2 were left out; the second argument is the number the notice
    // shows.
    ReadList<ProdutoEntityStruct> achados(std::vector{produtoComNome(QStringLiteral("p1"), QStringLiteral("Cerveja"), 9.9)}, 2);
    screen.setSearch(QStringLiteral("cerveja"), std::move(achados));
    QTest::qWait(20);
    EXPECT_EQ(ui.textOf("omitidosTexto"), QStringLiteral("2 produtos não puderam ser lidos e foram omitidos."));
    EXPECT_TRUE(shown("produtoTile0"));
    // The line reads on the products' box (whatever else the filled screen holds).
    EXPECT_TRUE(pdv::test::unreadableTexts(ui.window).filter(QStringLiteral("omitid")).isEmpty())
        << pdv::test::unreadableTexts(ui.window).join(u'\n').toStdString();

    screen.setSearch(QString(), {});
    QTest::qWait(20);
    EXPECT_FALSE(shown("omitidosTexto"));
}

TEST_F(VendaLayoutView, searchFieldReportsThroughTheScreen) {
    fill();
    show(1366, 768);
    ui.typeInto("produtosSearchInput", QStringLiteral("abc"));
    EXPECT_TRUE(shown("produtosSearchClear"));
    // Typing alone reports nothing yet: the search waits on virtual time, which moves only when
    // the test advances it.
    EXPECT_TRUE(screen.buscas.isEmpty());
    time.advance(std::chrono::milliseconds(350));
    EXPECT_EQ(screen.buscas, QStringList{QStringLiteral("abc")});
    // Clearing reports an empty search at once, with no advance of the clock.
    ui.tapNamed("produtosSearchClear");
    EXPECT_EQ(screen.buscas.last(), QString());
    EXPECT_FALSE(shown("produtosSearchClear"));
    ui.typeInto("produtosSearchInput", QStringLiteral("x"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    EXPECT_EQ(screen.buscas.last(), QStringLiteral("x"));
    // Return already reported "x", so the delay running out must not report it again. The three
    // entries are "abc", the empty text and "x".
    time.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(screen.buscas.size(), 3);
}

TEST_F(VendaLayoutView, narrowArrangementOpensTheGroupPanel) {
    fill();
    show(800, 1000);
    EXPECT_TRUE(shown("narrowArrangement"));
    EXPECT_TRUE(shown("buscarProdutoAction"));
    EXPECT_FALSE(shown("painelAberto"));
    // The lines keep their wide form while the window is at least 767 px wide.
    EXPECT_EQ(ui.textOf("lancadoQuantidade"), QStringLiteral("2,5"));
    EXPECT_EQ(ui.textOf("lancadoUnitario"), QStringLiteral("1.234,50"));
    ui.tap(item("grupoTile0"));
    QTest::qWait(20);
    EXPECT_EQ(screen.gruposFechados, QStringList{QStringLiteral("g1")});
    // The tap above is checked only as a recorded call; the test sets the open state itself to
    // bring the panel up.
    screen.setGrupoAberto(true);
    QTest::qWait(400);
    EXPECT_TRUE(shown("painelAberto"));
    EXPECT_TRUE(shown("gruposStrip"));
    screenshot("venda_800x1000.png");
    ui.tap(item("produtoTile0"));
    QTest::qWait(20);
    // value(0) yields an empty string if nothing was recorded, so a lost tap fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(screen.eventos.value(0), QStringLiteral("lancar:p0"));

    // Below 767 px the lines switch to their narrow form, which has no stepper and names its
    // quantity item differently.
    show(700, 1000);
    EXPECT_FALSE(shown("lancadoMenos"));
    // Narrow, the same Brazilian forms as wide.
    EXPECT_EQ(ui.textOf("lancadoQuantidadeNarrow"), QStringLiteral("2,5"));
    EXPECT_EQ(ui.textOf("lancadoUnitario"), QStringLiteral("1.234,50"));
    EXPECT_EQ(ui.textOf("lancadoComplemento"), QStringLiteral("● 1,5x Bacon"));
    EXPECT_TRUE(shown("painelAberto")) << "the panel stays open across a rebuild";
}

TEST_F(VendaLayoutView, fullHdScreenshotAndAllLinesRemoved) {
    fill();
    show(1920, 1080);
    screenshot("venda_1920x1080.png");
    EXPECT_TRUE(shown("wideArrangement"));
    VendaEntityStruct venda = *screen.venda();
    std::vector<ProdutoLancadoEntityStruct> linhas = venda.produtosLancados();
    // The removed line stays in the sale with its flag set, so the hint must depend on the lines
    // not removed rather than on the list being empty.
    linhas.front().setRemovido(true);
    venda.setProdutosLancados(linhas);
    screen.setVenda(venda);
    QTest::qWait(20);
    EXPECT_TRUE(shown("pedidoHint"));
    // 766 is one pixel under the width at which lines keep their wide form.
    show(766, 1000);
    EXPECT_TRUE(shown("narrowArrangement"));
    EXPECT_TRUE(shown("selecioneItensHint"));
}

} // namespace
} // namespace pdv::test
