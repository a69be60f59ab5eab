// The registration menu and the client, complement and user lists in a window, reached through their
// routes: the counts on the tiles, a tile opening its list, the search, and a row opening its form.
#include "app_kit/nav/stack_router.h"
#include "pages/cadastros/cadastrar/clientes/cadastro_clientes_model.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_complementos_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastro_usuarios_model.h"
#include "pages/geral/cadastros/cadastros_model.h"
#include "ui/theme/mdi_font.h"
#include "ui/cadastro_pages_window.h"
#include "unit/pages/cadastros/cadastro_lists_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// Shows the menu and three lists over the fixture's local records, with a virtual clock that the
// tests move by hand. Each test enters by a named route carrying two users, then moves on by
// tapping tiles, rows and the back button as an operator would. Searches take effect only as the
// clock advances, so a test types, advances `time` and drains the events before it reads the
// count.
class CadastroListsPages : public test::CadastroPagesWindow<test::CadastroListsScreens> {
public:
    // The client form's QML is not in this list, so the test that taps a client row checks the
    // route name and nothing on the form.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mostrarRotas(
            900, 1400,
            {"pages/geral/cadastros/CadastrosWidget.qml",
             "pages/cadastros/cadastrar/clientes/CadastroClientesWidget.qml",
             "pages/cadastros/cadastrar/complementos/CadastroComplementosWidget.qml",
             "pages/cadastros/cadastrar/usuarios/CadastroUsuariosWidget.qml"}));
    }
    // The two users travel as separate parameters; the tests pass the waiter as `usuarioPdv` and
    // the administrator as `usuarioPdvAcesso`.
    Router::QueryParameters usuarios(const QString &pdv, const QString &acesso) const {
        return {{QStringLiteral("usuarioPdv"), *usuarioParam(comoParametro(pdv))},
                {QStringLiteral("usuarioPdvAcesso"), *usuarioParam(comoParametro(acesso))}};
    }
};

TEST_F(CadastroListsPages, theMenuCountsThenAClientIsSearchedAndOpened) {
    router->goNamed(QStringLiteral("Cadastros"), usuarios(test::kGarcom, test::kAdmin));
    settle();
    ASSERT_NE(ui.waitFor("cadastroTile5"), nullptr);
    EXPECT_EQ(text("cadastrosTitulo"), QStringLiteral("Cadastros"));
    // The tile can be there before its count, so the first count is waited for; the ones below are
    // then read directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inRow("cadastroTile0", "tileContagem") == QStringLiteral("4"); }, 15'000));
    EXPECT_EQ(inRow("cadastroTile3", "tileTitulo"), QStringLiteral("Clientes"));
    EXPECT_EQ(inRow("cadastroTile3", "tileContagem"), QStringLiteral("3"));
    EXPECT_EQ(inRow("cadastroTile1", "tileContagem"), QStringLiteral("0"));
    // The six titles on their white tiles.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    ui.tapNamed("cadastroTile3");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroClientes"));
    // Rows count from zero, so finding row 2 means all three clients are listed.
    ASSERT_NE(ui.waitFor("clienteRow2"), nullptr);
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Clientes"));
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("3"));
    EXPECT_EQ(inRow("clienteRow0", "clienteNome"), QStringLiteral("Bruna Lima"));
    EXPECT_EQ(inRow("clienteRow1", "clienteNome"), QStringLiteral("indisponível"));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    // The empty-list text may be missing or merely hidden; either passes.
    const QQuickItem *vazia = ui.find(QStringLiteral("cadastroVazia"));
    EXPECT_TRUE(vazia == nullptr || !vazia->isVisible());

    ui.typeInto("pesquisarField", QStringLiteral("Ana"));
    test::drainEvents();
    // The search waits for a pause in typing: with no virtual time gone the list still has 3
    // clients, and 500 ms later only Ana Souza is left.
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("3"));
    time.advance(500ms);
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("1"));
    EXPECT_EQ(inRow("clienteRow0", "clienteNome"), QStringLiteral("Ana Souza"));

    ui.typeInto("pesquisarField", QStringLiteral("xyz"));
    time.advance(500ms);
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("0"));
    // The count is already 0 here, but the message may take real time to show, so its visibility
    // is polled.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QQuickItem *item = ui.find(QStringLiteral("cadastroVazia"));
            return item && item->isVisible();
        },
        15'000));
    EXPECT_EQ(ui.find(QStringLiteral("cadastroVazia"))->property("text").toString(),
              QStringLiteral("Nenhum cliente cadastrado ainda."));

    // Clearing the search skips the typing delay: all 3 clients are back with no advance of the
    // clock.
    ui.tapNamed("limparPesquisa");
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("3"));
    ui.tapNamed("clienteRow0");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoCliente"));
}

TEST_F(CadastroListsPages, complementAndUserRowsShowTheirMarks) {
    // Stored before the route opens, so the list has it on loading. The row shows 1234.5 as
    // 1.234,50, and `diminui` as a true minus sign, not a hyphen.
    putComplementoPrecificado(QStringLiteral("k1"), QStringLiteral("Abacaxi"), QStringLiteral("Em calda"), 1234.5,
                              QStringLiteral("diminui"));
    router->goNamed(QStringLiteral("CadastroComplementos"), usuarios(test::kGarcom, test::kAdmin));
    settle();
    ASSERT_NE(ui.waitFor("complementoRow3"), nullptr);
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Complementos"));
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("4"));
    EXPECT_EQ(inRow("complementoRow0", "complementoNome"), QStringLiteral("Abacaxi"));
    EXPECT_EQ(inRow("complementoRow0", "complementoValor"), QStringLiteral("1.234,50"));
    EXPECT_EQ(inRow("complementoRow0", "complementoMarca"), QStringLiteral("−"));
    EXPECT_EQ(inRow("complementoRow0", "complementoDescricao"), QStringLiteral("Em calda"));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    // The list was entered directly by its route, yet back still leads to the menu.
    ui.tapNamed("voltarButton");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("Cadastros"));
    ui.tapNamed("cadastroTile0");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroUsuarios"));
    ASSERT_NE(ui.waitFor("usuarioRow3"), nullptr);
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Usuários"));
    EXPECT_EQ(inRow("usuarioRow0", "usuarioNome"), QStringLiteral("Administradora"));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    // The badge's object name is the same in each row, so it is looked up inside the given row.
    // That row must already exist, which the wait for `usuarioRow3` sees to.
    const auto badge = [&](const char *row) {
        QQuickItem *item = ui.find(QLatin1String(row));
        return item->findChild<QQuickItem *>(QStringLiteral("usuarioBadgeIcone"))->property("color").value<QColor>();
    };
    EXPECT_EQ(badge("usuarioRow0"), QColor(0x0E, 0x8A, 0x4A));
    EXPECT_EQ(badge("usuarioRow3"), QColor(0x57, 0x63, 0x6C));   // Zeca, inactive
    // No placeholder text for users.
    ui.typeInto("pesquisarField", QStringLiteral("ninguém"));
    time.advance(200ms);
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("0"));
    // Unlike the client list, the user list shows no message when a search finds nobody, so the
    // count of 0 is the only sign.
    const QQuickItem *vazia = ui.find(QStringLiteral("cadastroVazia"));
    EXPECT_TRUE(vazia == nullptr || !vazia->isVisible());
}

} // namespace
} // namespace pdv
