// The complement and user forms in a window, reached through their routes: typed into as the operator
// does (the value in the Brazilian form, the telephone and PIN through their masks), the profile chosen from the local
// tables, and saved back to their lists; a refused user save shows the red bar and keeps the form.
#include "app_kit/nav/stack_router.h"
#include "pages/cadastros/cadastrar/complementos/cadastro_novo_complemento_model.h"
#include "pages/cadastros/cadastrar/usuarios/cadastrar_novo_usuario_model.h"
#include "ui/theme/mdi_font.h"
#include "ui/cadastro_pages_window.h"
#include "ui/field_padding.h"
#include "ui/screen_audit.h"
#include "unit/pages/cadastros/cadastro_forms_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::FakeHttpServer;

class CadastroFormsPages : public test::CadastroPagesWindow<test::CadastroFormsScreens> {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mostrarRotas(
            1366, 1400,
            {"pages/cadastros/cadastrar/complementos/CadastroNovoComplementoWidget.qml",
             "pages/cadastros/cadastrar/usuarios/CadastrarNovoUsuarioWidget.qml"}));
    }

    Router::QueryParameters novo() const {
        return {{QStringLiteral("isEditing"), QStringLiteral("false")},
                {QStringLiteral("usuarioPdvAcesso"), *usuarioParam(comoParametro(test::kAdmin))}};
    }
};

TEST_F(CadastroFormsPages, aComplementIsNamedPricedTurnedToADecreaseAndSaved) {
    router->goNamed(QStringLiteral("CadastroNovoComplemento"), novo());
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroNovoComplemento"));
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Cadastrar Novo Complemento"));
    EXPECT_EQ(ui.find(QStringLiteral("valorBloco")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("valorCabecalho")), nullptr);

    ui.typeInto("nomeField", QStringLiteral("Bacon"));
    EXPECT_EQ(text("nomeCabecalho"), QStringLiteral("Bacon"));
    ui.tapNamed("modificaValorSwitch");
    ASSERT_NE(ui.waitFor("valorBloco"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("badgeSinal"))->property("color").value<QColor>(), QColor(0x14, 0xAE, 0x5C));
    ui.typeInto("valorField", QStringLiteral("12,34"));
    ASSERT_TRUE(until([&] { return text("valorField") == QStringLiteral("12,34"); }));
    EXPECT_EQ(text("valorCabecalho"), QStringLiteral("12,34"));
    ui.tapNamed("impactoBotao");
    EXPECT_EQ(ui.find(QStringLiteral("badgeSinal"))->property("color").value<QColor>(), QColor(0xC3, 0x48, 0x48));
    EXPECT_EQ(ui.find(QStringLiteral("impactoBotaoSinal"))->property("text").toString(), MdiFont::glyph(QStringLiteral("minus")));

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(until([&] { return router->currentRouteName() == QStringLiteral("CadastroComplementos"); }));
    ASSERT_EQ(writes(), QStringList{QStringLiteral("POST /api/v1/cardapio/complementos-produto")});
    EXPECT_EQ(bodyOf(server.requests[0]),
              nlohmann::json::parse(R"({"nome":"Bacon","valor":12.34,"ativo":false,"tipoImpactoPreco":"diminui"})"));
    EXPECT_TRUE(notifier.sheets.isEmpty());
    settle();
}

// The description's letters stand clear of its border.
TEST_F(CadastroFormsPages, aComplementsDescriptionStandsInsideItsBox) {
    router->goNamed(QStringLiteral("CadastroNovoComplemento"), novo());
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroNovoComplemento"));
    ui.typeInto("descricaoField", QStringLiteral("Fatias crocantes"));
    const QQuickItem *campo = ui.find(QStringLiteral("descricaoField"));
    ASSERT_NE(campo, nullptr);
    const std::optional<QPointF> margem = test::textInsetInBox(campo);
    ASSERT_TRUE(margem.has_value()) << "sem borda em volta da descrição";
    EXPECT_GE(margem->x(), 8.0);
    EXPECT_GE(margem->y(), 8.0);
}

// The value as the operator reads and types it: a stored 4 shows "4,00" on the field and the header, "4,5"
// typed means 4,50 and reads so once the field is left, and the number goes to the back office. No amount
// on the form is in a foreign number form at any step.
TEST_F(CadastroFormsPages, aComplementsValueShowsAndTakesTheBrazilianFormAndTheNumberIsSaved) {
    putComplementoPrecificado(QStringLiteral("c-torresmo"), QStringLiteral("Torresmo"), QStringLiteral("Pururuca"), 4.0,
                              QStringLiteral("aumenta"));
    saveReply = {200, "{}"};
    const auto numberForms = [this] {
        QStringList found;
        for (const test::AuditFinding &f : test::auditWindow(ui.window)) {
            if (f.kind == test::AuditFinding::Kind::NumberForm) found << test::describe(f);
        }
        return found;
    };
    router->goNamed(QStringLiteral("CadastroComplementos"), novo());
    settle();
    ASSERT_NE(ui.waitFor("complementoRow0"), nullptr);
    QByteArray linha;
    for (int i = 0; i < 20 && linha.isEmpty(); ++i) {
        const QByteArray nome = "complementoRow" + QByteArray::number(i);
        if (inRow(nome.constData(), "complementoNome") == QStringLiteral("Torresmo")) linha = nome;
    }
    ASSERT_FALSE(linha.isEmpty());
    ui.tapNamed(linha.constData());
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroNovoComplemento"));
    ASSERT_NE(ui.waitFor("valorField"), nullptr);
    EXPECT_EQ(text("valorField"), QStringLiteral("4,00"));
    EXPECT_EQ(text("valorCabecalho"), QStringLiteral("4,00"));
    EXPECT_EQ(numberForms(), QStringList{});
    // "Salvar" is drawn in its own colour, its white label readable on it.
    ASSERT_NE(ui.find(QStringLiteral("salvarButton")), nullptr);
    EXPECT_GE(test::drawnLabelContrast(ui.window, ui.find(QStringLiteral("salvarButton"))), 4.5);

    ui.typeInto("valorField", QStringLiteral("4,5"));
    ASSERT_TRUE(until([&] { return text("valorCabecalho") == QStringLiteral("4,50"); })) << text("valorCabecalho").toStdString();
    EXPECT_EQ(text("valorField"), QStringLiteral("4,5"));
    QTest::keyClick(ui.window, Qt::Key_Tab);
    ASSERT_TRUE(until([&] { return text("valorField") == QStringLiteral("4,50"); })) << text("valorField").toStdString();
    EXPECT_EQ(numberForms(), QStringList{});

    ui.tapNamed("salvarButton");
    ASSERT_TRUE(until([&] { return !server.requests.empty(); }));
    EXPECT_EQ(bodyOf(server.requests[0]).value("valor", 0.0), 4.5);
    settle();
}

TEST_F(CadastroFormsPages, aUserIsTypedThroughItsMasksGivenAProfileAndSavedAfterARefusal) {
    saveReply = {422, R"({"message":"Senha já usada por outro usuário"})"};
    router->goNamed(QStringLiteral("CadastrarNovoUsuario"), novo());
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoUsuario"));
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Cadastrar Novo Usuário"));
    EXPECT_EQ(text("nomeCabecalho"), QStringLiteral("Novo usuário"));
    EXPECT_EQ(ui.find(QStringLiteral("avatarIcone"))->property("color").value<QColor>(), QColor(0x0E, 0x8A, 0x4A));

    ui.typeInto("nomeField", QStringLiteral("joão"));
    EXPECT_EQ(text("nomeCabecalho"), QStringLiteral("João"));
    ui.typeInto("numeroField", QStringLiteral("119876543219"));
    EXPECT_EQ(inputText("numeroField"), QStringLiteral("(11) 9 8765-4321"));
    // The profiles arrive after the first frame; the drop-down's own menu is its concern.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ui.find(QStringLiteral("perfilDropDown"))->property("options").toStringList().contains(
            QStringLiteral("p-cozinha"));
    }, 15'000));
    // Every profile is named in the menu, none by its id.
    ui.tapNamed("perfilDropDown");
    QStringList perfis;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(perfis = test::shownOptionTexts(ui.window)).isEmpty(); }, 15'000));
    for (const QString &perfil : perfis) EXPECT_FALSE(perfil.startsWith(QStringLiteral("p-"))) << perfil.toStdString();
    QTest::keyClick(ui.window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::shownOptionTexts(ui.window).isEmpty(); }, 15'000));
    ui.choose("perfilDropDown", QStringLiteral("p-cozinha"));
    ui.typeInto("senhaField", QStringLiteral("24a685"));
    QObject *senha = ui.find(QStringLiteral("senhaField"))->property("input").value<QObject *>();
    ASSERT_NE(senha, nullptr);
    EXPECT_EQ(senha->property("text").toString(), QStringLiteral("2468"));
    EXPECT_EQ(senha->property("echoMode").toInt(), 2);   // TextInput.Password
    ui.tapNamed("senhaVisibilityButton");
    EXPECT_EQ(senha->property("echoMode").toInt(), 0);   // TextInput.Normal
    ui.tapNamed("statusSwitch");
    EXPECT_EQ(ui.find(QStringLiteral("avatarIcone"))->property("color").value<QColor>(), QColor(0x57, 0x63, 0x6C));

    ui.tapNamed("salvarButton");
    ASSERT_NE(ui.waitFor("snackBar"), nullptr);
    EXPECT_EQ(text("snackBarTexto"), QStringLiteral("Senha já usada por outro usuário"));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoUsuario"));

    saveReply = {201, R"({"id":"u-joao"})"};
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(until([&] { return router->currentRouteName() == QStringLiteral("CadastroUsuarios"); }));
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(bodyOf(server.requests[1]), nlohmann::json::parse(R"({"nome":"João","ativo":false,"password":"2468",
        "perfilPdvId":"p-cozinha","telefone":"(11) 9 8765-4321"})"));
    settle();
}

// The status switch holds the keys and the person types the name meant for the field below it: the space in
// "Carla Caixa" flips nothing. Space and Enter on their own flip it.
TEST_F(CadastroFormsPages, aSwitchTypedOverStaysAsItWasAndFlipsBySpaceOrEnter) {
    router->goNamed(QStringLiteral("CadastrarNovoUsuario"), novo());
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoUsuario"));
    QQuickItem *linha = ui.find(QStringLiteral("statusSwitch"));
    ASSERT_NE(linha, nullptr);
    QQuickItem *chave = nullptr;
    for (QQuickItem *item : linha->childItems()) {
        if (item->inherits("QQuickSwitch")) chave = item;
    }
    ASSERT_NE(chave, nullptr);
    const QColor ativo(0x0E, 0x8A, 0x4A);
    const auto cor = [&] { return ui.find(QStringLiteral("avatarIcone"))->property("color").value<QColor>(); };
    ASSERT_EQ(cor(), ativo);

    chave->forceActiveFocus(Qt::TabFocusReason);
    for (const char c : QByteArrayLiteral("Carla Caixa")) QTest::keyClick(ui.window, c);
    EXPECT_EQ(cor(), ativo) << "o espaço do nome virou a chave";

    // Left and reached again, the switch takes its keys.
    QTest::keyClick(ui.window, Qt::Key_Tab);
    QTest::keyClick(ui.window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(chave->hasActiveFocus());
    QTest::keyClick(ui.window, Qt::Key_Space);
    EXPECT_NE(cor(), ativo);
    QTest::keyClick(ui.window, Qt::Key_Return);
    EXPECT_EQ(cor(), ativo);
    settle();
}

} // namespace
} // namespace pdv
