// The product-group list and form in a window, reached through their routes: the rows in their colours,
// the search, a row opening its group, the colours and icons offered, the preview that follows them and the
// save; and the two product-form prototypes, which send nothing.
#include "app_kit/nav/stack_router.h"
#include "pages/cadastros/cadastrar/grupos/cadastrar_novo_grupo_model.h"
#include "pages/cadastros/cadastrar/grupos/cadastro_grupos_model.h"
#include "pages/cadastros/cadastrar/produtos/produto_prototipos_model.h"
#include "app_kit/custom_functions.h"
#include "ui/theme/mdi_font.h"
#include "ui/cadastro_pages_window.h"
#include "unit/pages/cadastros/grupos_produtos_fixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

// Opens the product-group pages by route, with the form's colours and icons coming from a fake
// server. Tests can replace its handler or go offline before the step that would send a request.
class GruposProdutosPages : public test::CadastroPagesWindow<test::GruposProdutosScreens> {
public:
    // The handler is set before the routes are shown, so a request made from then on already has
    // its reply. Colours are told apart by the end of the path; any other path gets the icon list.
    // "nada" is deliberately no colour.
    void SetUp() override {
        server.handler = [](const test::FakeHttpServer::Request &request) -> test::FakeHttpServer::Reply {
            if (request.path.endsWith(QStringLiteral("/cores-disponiveis"))) return {200, R"(["#43A047", "nada"])"};
            return {200, R"([{"name": "beer"}, {"name": "coffee"}])"};
        };
        ASSERT_NO_FATAL_FAILURE(mostrarRotas(
            900, 1400,
            {"pages/cadastros/cadastrar/grupos/CadastroGruposWidget.qml",
             "pages/cadastros/cadastrar/grupos/CadastrarNovoGrupoWidget.qml"}));
    }
};

// The row is opened while offline, so what the form shows of the group cannot have come from the
// server; the check for zero requests confirms it.
TEST_F(GruposProdutosPages, theListShowsGroupsInTheirColoursAndARowOpensItsGroup) {
    router->goNamed(QStringLiteral("CadastroGrupos"),
                    {{QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    // Rows count from 0, so grupoRow3 is the last of the four and its presence means the list has
    // been filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("grupoRow3")) != nullptr; }, 15'000));
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Grupos"));
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("4"));
    // The row shows the first 16 characters of "Pizzas tradicionais da casa" without an ellipsis;
    // the form's heading further down has the full name.
    EXPECT_EQ(itemInRow("grupoRow0", "grupoNome")->property("text").toString(), QStringLiteral("Pizzas tradicion"));
    EXPECT_EQ(itemInRow("grupoRow3", "grupoOrdem")->property("text").toString(), QStringLiteral("123456"));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    EXPECT_EQ(itemInRow("grupoRow0", "grupoIcone")->property("color").value<QColor>(), QColor(0xE5, 0x39, 0x35));
    EXPECT_EQ(itemInRow("grupoRow0", "grupoIcone")->property("text").toString(), MdiFont::glyph(QStringLiteral("pizza")));
    // No icon name and an unknown one both draw the neutral group glyph.
    const QString ajuda = MdiFont::glyph(QStringLiteral("food-fork-drink"));
    EXPECT_EQ(itemInRow("grupoRow1", "grupoIcone")->property("text").toString(), ajuda);
    EXPECT_EQ(itemInRow("grupoRow3", "grupoIcone")->property("text").toString(), ajuda);

    // One of the four names matches "beb". Here both the search and the clearing take effect once
    // pending events are handled, with no clock to move.
    ui.typeInto("pesquisarField", QStringLiteral("beb"));
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("1"));
    ui.tapNamed("limparPesquisa");
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("4"));

    // Offline the form still opens; it offers nothing to choose.
    online = false;
    ui.tapNamed("grupoRow0");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoGrupo"));
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Editar Grupo"));
    EXPECT_EQ(text("formNomeCabecalho"), QStringLiteral("Pizzas tradicionais da casa"));
    // The disc behind the heading is a lighter version of the group's colour, so the expected
    // value goes through the same function and is not written out.
    EXPECT_EQ(ui.find(QStringLiteral("cabecalhoDisco"))->property("color").value<QColor>(),
              applyWhiteMask(QColor(0xE5, 0x39, 0x35)));
    test::drainEvents();
    EXPECT_TRUE(server.requests.empty());
    // Without a connection there is no colour list, so not even the first colour button exists.
    EXPECT_EQ(ui.find(QStringLiteral("corBotao0")), nullptr);
}

// Checks the preview in three steps: the defaults before a choice, the chosen pair, and a name too
// short to save.
TEST_F(GruposProdutosPages, aNewGroupPreviewsTheChosenColourAndIcon) {
    router->goNamed(QStringLiteral("CadastrarNovoGrupo"),
                    {{QStringLiteral("isEditing"), QStringLiteral("false")},
                     {QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Cadastrar Novo Grupo"));
    // With no colour chosen the disc is fully transparent, while the preview falls back to a
    // colour and icon of its own.
    EXPECT_EQ(ui.find(QStringLiteral("cabecalhoDisco"))->property("color").value<QColor>().alpha(), 0);
    EXPECT_EQ(ui.find(QStringLiteral("previewIcone"))->property("color").value<QColor>(), QColor(0xA3, 0x79, 0x0C));
    EXPECT_EQ(ui.find(QStringLiteral("previewIcone"))->property("text").toString(),
              MdiFont::glyph(QStringLiteral("store")));
    // The buttons are built from the server's replies and so appear some time after the page;
    // waiting for the second of each means both lists have arrived.
    ASSERT_NE(ui.waitFor("corBotao1"), nullptr);
    ASSERT_NE(ui.waitFor("iconeBotao1"), nullptr);
    // The second entry sent was "nada", which is not a colour. Its button is still drawn, in a
    // fixed replacement colour.
    EXPECT_EQ(ui.find(QStringLiteral("corBotao1"))->property("color").value<QColor>(), QColor(0xC3, 0x48, 0x48));

    // Picks "#43A047" and "beer". The preview icon takes the colour as it is, its square the
    // whitened version, and the heading's icon changes along with them.
    ui.tapNamed("corBotao0");
    ui.tapNamed("iconeBotao0");
    test::drainEvents();
    EXPECT_EQ(ui.find(QStringLiteral("previewIcone"))->property("color").value<QColor>(), QColor(0x43, 0xA0, 0x47));
    EXPECT_EQ(ui.find(QStringLiteral("previewQuadrado"))->property("color").value<QColor>(),
              applyWhiteMask(QColor(0x43, 0xA0, 0x47)));
    EXPECT_EQ(ui.find(QStringLiteral("cabecalhoIcone"))->property("text").toString(),
              MdiFont::glyph(QStringLiteral("beer")));

    // One letter is enough for the heading to follow but one short of the minimum of two, so the
    // save is refused at the field.
    ui.typeInto("nomeField", QStringLiteral("B"));
    EXPECT_EQ(text("formNomeCabecalho"), QStringLiteral("B"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text("nomeFieldErro").isEmpty(); }, 15'000));
    EXPECT_EQ(text("nomeFieldErro"), QStringLiteral("Requires at least 2 characters."));
    ui.tapNamed("voltarButton");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastroGrupos"));
}

// Follows a save from the chosen values to the request and back to the list.
TEST_F(GruposProdutosPages, aNewGroupSavedWithItsColourAndIconReturnsToTheListWithANewItem) {
    // Replaces the setup's handler, whose last reply is the icon list for any path and would
    // answer the save with it. Here both lists are matched by path, and what remains gets 201 with
    // a new id.
    server.handler = [](const test::FakeHttpServer::Request &request) -> test::FakeHttpServer::Reply {
        if (request.path.endsWith(QStringLiteral("/cores-disponiveis"))) return {200, R"(["#43A047", "nada"])"};
        if (request.path.endsWith(QStringLiteral("/icones"))) return {200, R"([{"name": "beer"}, {"name": "coffee"}])"};
        return {201, R"({"id":"gp-novo"})"};
    };
    router->goNamed(QStringLiteral("CadastrarNovoGrupo"),
                    {{QStringLiteral("isEditing"), QStringLiteral("false")},
                     {QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    ui.typeInto("nomeField", QStringLiteral("Bebidas"));
    ui.tapNamed("corBotao0");
    ui.tapNamed("iconeBotao0");
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastroGrupos"); }, 15'000));
    // Loading the page sends GET requests of its own, so they are filtered out and exactly one
    // write must remain.
    std::vector<test::FakeHttpServer::Request> writes;
    for (const test::FakeHttpServer::Request &r : server.requests) {
        if (r.method != "GET") writes.push_back(r);
    }
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].method, "POST");
    EXPECT_EQ(writes[0].path, QStringLiteral("/api/v1/cardapio/grupos-produtos"));
    // Both sides are parsed before comparing, so key order and spacing do not matter while a
    // missing or extra key still fails.
    EXPECT_EQ(nlohmann::json::parse(writes[0].body.toStdString()),
              nlohmann::json::parse(R"({"nome":"Bebidas","ativo":false,"corHex":"#43A047","iconName":"beer",
                                       "ativoLocal":true})"));
    // A depth of 1 means the list took the form's place: going back cannot return to a form that
    // was already saved.
    EXPECT_EQ(router->depth(), 1);
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

// Moves through the three tabs by button and by tab header, then leaves once by each exit. The
// zero requests checked at the end cover both visits.
TEST_F(GruposProdutosPages, theSimpleProductFormKeepsItsValuesAcrossTabsAndLeavesByItsExits) {
    router->goNamed(QStringLiteral("CadastrarProdutoSimples"));
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarProdutoSimples"));
    EXPECT_EQ(text("cabecalhoNome"), QStringLiteral("Hello World"));
    EXPECT_EQ(text("cabecalhoValor"), QStringLiteral("Hello World"));
    ui.typeInto("nomeField", QStringLiteral("Pao"));
    // The pointer belongs to the page on show and is good only while that page is; its last use
    // comes before the tap that replaces the page.
    auto *model = qobject_cast<CadastrarProdutoSimplesModel *>(router->currentPageModel());
    ASSERT_NE(model, nullptr);
    const auto aba = [model] { return model->tabBarController()->index(); };
    // The tabs slide for 300 ms: a button is tapped once it has come to rest inside the window.
    const auto tapWhenStill = [this](const char *name) {
        // Polls until two readings in a row give the same position and the whole item lies inside
        // the window. In a width of 900, a button 200 wide must rest with x between 0 and 700. The
        // second condition matters because a button on a tab not yet shown can be still as well.
        QQuickItem *item = ui.waitFor(name);
        ASSERT_NE(item, nullptr) << name;
        // Starts outside the window, so the first reading cannot pass as still and at least two
        // are needed.
        QPointF last(-1, -1);
        const bool still = QTest::qWaitFor([&] {
            const QPointF now = item->mapToScene(QPointF(0, 0));
            const bool rests = now == last && now.x() >= 0 && now.x() + item->width() <= ui.window->width();
            last = now;
            return rests;
        }, 5000);
        ASSERT_TRUE(still) << name;
        ui.tap(item);
    };

    tapWhenStill("informacoesProximoButton");
    EXPECT_EQ(aba(), 1);
    tapWhenStill("configuracoesProximoButton");
    EXPECT_EQ(aba(), 2);
    // Both tiles show beside each code, empty or not.
    for (const char *tile : {"ncmOk", "ncmAlerta", "cestOk", "cestAlerta"}) EXPECT_NE(ui.waitFor(tile), nullptr) << tile;
    EXPECT_TRUE(text("notaIbpt").endsWith(QStringLiteral("Tributação\u00A0(IBPT).")));
    tapWhenStill("fiscalVoltarButton");
    EXPECT_EQ(aba(), 1);
    tapWhenStill("configuracoesVoltarButton");
    EXPECT_EQ(aba(), 0);
    // The name typed on the first tab is read both from the model and from the field, since either
    // could lose it when the tabs change.
    EXPECT_EQ(model->textController1()->text(), QStringLiteral("Pao"));
    EXPECT_EQ(ui.find(QStringLiteral("nomeField"))->property("text").toString(), QStringLiteral("Pao"));
    // Tapping the header jumps from the first tab to the last without passing the middle one.
    ui.tapNamed("aba2");
    EXPECT_EQ(aba(), 2);

    // "Próximo" on the last tab replaces the page with the product list, whose gate takes the manager's
    // password (the prototype hands it no user).
    prompter.passwords = {QStringLiteral("1234")};
    tapWhenStill("fiscalProximoButton");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastroProdutos"));
    EXPECT_EQ(router->depth(), 1);

    // A new visit starts empty; "Cancelar" with nothing below goes home.
    router->goNamed(QStringLiteral("CadastrarProdutoSimples"));
    settle();
    // The page was replaced before this visit, so the name typed earlier must not come back.
    EXPECT_EQ(ui.find(QStringLiteral("nomeField"))->property("text").toString(), QString());
    ui.tapNamed("cancelarButton");
    settle();
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/"));
    EXPECT_TRUE(server.requests.empty());
}

// The page is opened first in the fixture's 900 by 1400 window and then in a lower one, to show
// that the height is followed and not set once.
TEST_F(GruposProdutosPages, theSteppedProductPageKeepsItsStepperAtSeventyPercentOfTheWindow) {
    router->goNamed(QStringLiteral("TesteCadastrarProduto2"));
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("TesteCadastrarProduto2"));
    EXPECT_EQ(text("cabecalhoNome"), QStringLiteral("Nome do Produto"));
    EXPECT_EQ(text("cabecalhoDescricao"), QStringLiteral("Descrição do Produto"));
    EXPECT_EQ(text("cabecalhoValor"), QStringLiteral("R$ 0,00"));
    QQuickItem *stepper = ui.waitFor("productStepper");
    ASSERT_NE(stepper, nullptr);
    // For a height of 1400 this is 980; after the resize to 1000 it must be 700.
    EXPECT_DOUBLE_EQ(stepper->height(), ui.window->height() * 0.7);
    ui.window->resize(900, 1000);
    // The new size reaches the page through events, so they are handled before the height is read
    // again.
    test::drainEvents();
    EXPECT_DOUBLE_EQ(stepper->height(), 700.0);

    // "Finalizar" leaves the page and the step as they are.
    for (int press = 0; press < 3; ++press) ui.tapNamed("stepperBotao");
    test::drainEvents();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("TesteCadastrarProduto2"));
    EXPECT_EQ(text("cabecalhoValor"), QStringLiteral("R$ 0,00"));
    // The password is queued before leaving, because the product list asks for it on entry and
    // this page passes on no user.
    prompter.passwords = {QStringLiteral("1234")};
    ui.tapNamed("voltarButton");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastroProdutos"));
    EXPECT_EQ(router->depth(), 1);
    EXPECT_TRUE(server.requests.empty());
}

} // namespace
} // namespace pdv
