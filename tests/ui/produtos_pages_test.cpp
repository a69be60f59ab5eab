// The product list and form in a window, reached through their routes: the rows as the list shows them,
// the copy mode choosing a product, the form it opens filled from that product, the price shown and typed
// in the Brazilian form, an EAN typed as a scanner types it, and the save that leads back to the list.
#include "app_kit/nav/stack_router.h"
#include "backend/api_requests/api_calls.h"
#include "backend/schema/util/param_serialization.h"
#include "pages/cadastros/cadastrar/produtos/cadastrar_produto_model.h"
#include "pages/cadastros/cadastrar/produtos/cadastro_produtos_model.h"
#include "shared/helpers/persisted_app_state.h"
#include "ui/cadastro_pages_window.h"
#include "ui/field_padding.h"
#include "ui/screen_audit.h"
#include "unit/pages/cadastros/grupos_produtos_fixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pdv {
namespace {

class ProdutosPagesSession final : public PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

class ProdutosPages : public test::CadastroPagesWindow<test::GruposProdutosScreens> {
public:
    void SetUp() override {
        installPersistedAppState(&session);
        test::putProduto(c(), {.id = QStringLiteral("p-refri"), .nome = QStringLiteral("Refrigerante Lata"),
                               .grupo = QStringLiteral("gp-bebidas"), .ordem = 1});
        test::putProduto(c(), {.id = QStringLiteral("p-calabresa"), .nome = QStringLiteral("Calabresa"),
                               .grupo = QStringLiteral("gp-pizzas"), .ordem = 2, .ean = QStringLiteral("7891234567895")});
        services.produtos = [this]() -> ProdutosGroup & { return produtos; };
        server.handler = [](const test::FakeHttpServer::Request &) -> test::FakeHttpServer::Reply {
            return {201, R"({"id":"p-novo"})"};
        };
        // Tall enough for the whole form, "Salvar" included, without scrolling.
        ASSERT_NO_FATAL_FAILURE(mostrarRotas(1366, 1600, {}));
    }
    void TearDown() override {
        CadastroPagesWindow::TearDown();
        installPersistedAppState(nullptr);
    }

    ProdutosPagesSession session;
    ProdutosGroup produtos{chain};
};

TEST_F(ProdutosPages, aProductCopiedFromTheListIsSavedAsANewOneAndTheListOpensAgain) {
    router->goNamed(QStringLiteral("CadastroProdutos"),
                    {{QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    ASSERT_NE(ui.waitFor("produtoRow1"), nullptr);
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Produtos"));
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("2"));
    EXPECT_EQ(inRow("produtoRow0", "produtoNome"), QStringLiteral("Refrigerante La…"));
    EXPECT_EQ(inRow("produtoRow0", "produtoValor"), QStringLiteral("12,50"));
    EXPECT_EQ(inRow("produtoRow1", "produtoGrupo"), QStringLiteral("Pizzas tradicionais …"));
    // The names on their white rows.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    // The search box takes a tap anywhere along it, not only near its start.
    QQuickItem *campo = ui.find(QStringLiteral("pesquisarField"));
    ASSERT_NE(campo, nullptr);
    QQuickItem *caixa = campo->parentItem();
    ASSERT_GT(caixa->width(), 400);
    QTest::mouseClick(ui.window, Qt::LeftButton, {},
                      caixa->mapToScene(QPointF(caixa->width() * 0.85, caixa->height() / 2)).toPoint());
    EXPECT_TRUE(campo->hasActiveFocus());

    ui.typeInto("pesquisarField", QStringLiteral("cala"));
    ASSERT_TRUE(until([&] { return text("cadastroQuantidade") == QStringLiteral("1"); }));
    ui.tapNamed("limparPesquisa");
    ASSERT_TRUE(until([&] { return text("cadastroQuantidade") == QStringLiteral("2"); }));

    // The actions panel opens on its header; "Copiar" turns the copy mode on.
    ui.tapNamed("acoesHeader");
    ui.tapNamed("copiarButton");
    ASSERT_TRUE(until([&] { return text("cadastroTitulo") == QStringLiteral("Selecione um produto"); }));
    EXPECT_NE(ui.find(QStringLiteral("cancelarOperacaoButton")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("escolhaCartao")), nullptr);
    ui.tapNamed("produtoRow1");
    ASSERT_NE(ui.waitFor("escolhaCartao"), nullptr);
    EXPECT_EQ(text("escolhaNome"), QStringLiteral("Calabresa"));
    EXPECT_EQ(text("escolhaGrupo"), QStringLiteral("Pizzas tradicionai…"));
    ui.tapNamed("continuarButton");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarProduto"));

    // The copy: the product's texts without its EAN, active, every flag off.
    ASSERT_NE(ui.waitFor("formTitulo"), nullptr);
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Cadastrar Novo Produto"));
    EXPECT_EQ(text("cabecalhoNome"), QStringLiteral("Calabresa"));
    EXPECT_EQ(text("precoField"), QStringLiteral("12,50"));
    EXPECT_EQ(text("cabecalhoPreco"), QStringLiteral("R$ 12,50"));
    EXPECT_EQ(ui.find(QStringLiteral("gruposComplementosPicker")), nullptr);
    EXPECT_FALSE(ui.find(QStringLiteral("favoritoCheck"))->property("checked").toBool());

    ui.typeInto("nomeField", QStringLiteral("Calabresa 2"));
    ui.typeInto("precoField", QStringLiteral("15,9"));
    ASSERT_TRUE(until([&] { return text("precoField") == QStringLiteral("15,9"); }));
    EXPECT_EQ(text("cabecalhoPreco"), QStringLiteral("R$ 15,90"));
    // A scanner types its digits and an Enter; letters never reach the field.
    ui.typeInto("eanField", QStringLiteral("78912x34567890"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ui.tapNamed("favoritoCheck");
    test::drainEvents();

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(until([&] { return router->currentRouteName() == QStringLiteral("CadastroProdutos"); }));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path, QStringLiteral("/api/v1/cardapio/produtos"));
    const nlohmann::json body = nlohmann::json::parse(server.requests[0].body.toStdString());
    EXPECT_EQ(body, nlohmann::json::parse(
                        R"({"nome":"Calabresa 2","ativo":true,"codigoEan":"7891234567890","valor":15.9,
                            "grupoId":"gp-pizzas","unidadeMedida":"UN","favorito":true,"abreComplementos":false,
                            "incideTaxa":false,"permiteAcrescimo":false,"permiteDesconto":false,"ativoDelivery":true,
                            "ativoLocal":true})"));
    settle();
    ASSERT_NE(ui.waitFor("produtoRow1"), nullptr);
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Produtos"));
}

// The price as the operator reads and types it: a stored 4 shows "4,00", "4,5" typed means 4,50 and reads
// so once the field is left, and the number goes to the back office. No price text on the form is in a
// foreign number form at any step.
// The description's letters stand clear of its border, as typed and on more than one line.
TEST_F(ProdutosPages, theDescriptionsTextStandsInsideItsBox) {
    router->goNamed(QStringLiteral("CadastroProdutos"),
                    {{QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    ASSERT_NE(ui.waitFor("produtoRow0"), nullptr);
    ui.tapNamed("produtoRow0");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarProduto"));
    ui.typeInto("descricaoField", QStringLiteral("Lata de 350 ml, servida gelada com copo e gelo à parte"));
    const QQuickItem *campo = ui.find(QStringLiteral("descricaoField"));
    ASSERT_NE(campo, nullptr);
    const std::optional<QPointF> margem = test::textInsetInBox(campo);
    ASSERT_TRUE(margem.has_value()) << "sem borda em volta da descrição";
    EXPECT_GE(margem->x(), 8.0);
    EXPECT_GE(margem->y(), 8.0);
}

TEST_F(ProdutosPages, thePriceShowsAndTakesTheBrazilianFormAndTheNumberIsSaved) {
    c().execute(QStringLiteral("UPDATE produto SET valor = 4 WHERE id = 'p-refri'"));
    server.handler = [](const test::FakeHttpServer::Request &) -> test::FakeHttpServer::Reply { return {200, "{}"}; };
    const auto numberForms = [this] {
        QStringList found;
        for (const test::AuditFinding &f : test::auditWindow(ui.window)) {
            if (f.kind == test::AuditFinding::Kind::NumberForm) found << test::describe(f);
        }
        return found;
    };
    router->goNamed(QStringLiteral("CadastroProdutos"),
                    {{QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}});
    settle();
    ASSERT_NE(ui.waitFor("produtoRow0"), nullptr);
    ui.tapNamed("produtoRow0");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarProduto"));
    ASSERT_NE(ui.waitFor("precoField"), nullptr);
    EXPECT_EQ(text("precoField"), QStringLiteral("4,00"));
    EXPECT_EQ(text("cabecalhoPreco"), QStringLiteral("R$ 4,00"));
    EXPECT_EQ(numberForms(), QStringList{});

    ui.typeInto("precoField", QStringLiteral("4,5"));
    ASSERT_TRUE(until([&] { return text("cabecalhoPreco") == QStringLiteral("R$ 4,50"); })) << text("cabecalhoPreco").toStdString();
    EXPECT_EQ(text("precoField"), QStringLiteral("4,5"));
    QTest::keyClick(ui.window, Qt::Key_Tab);
    ASSERT_TRUE(until([&] { return text("precoField") == QStringLiteral("4,50"); })) << text("precoField").toStdString();
    EXPECT_EQ(numberForms(), QStringList{});

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(until([&] { return !server.requests.empty(); }));
    EXPECT_EQ(nlohmann::json::parse(server.requests[0].body.toStdString()).value("valor", 0.0), 4.5);
    settle();
}

} // namespace
} // namespace pdv
