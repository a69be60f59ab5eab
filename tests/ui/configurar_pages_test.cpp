// The configuration menu, the preferences screen and the connection page in a window, each over its model
// with the calls stood in for, tapped and typed into as the operator does; any QML warning fails.
#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"
#include "pages/configurar/conexao/conexao_model.h"
#include "pages/configurar/configurar/configurar_model.h"
#include "pages/configurar/preferencias/preferencias_model.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/configurar/impressoras_fixture.h"
#include "unit/pages/configurar/preferencias_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::impressoraStruct;

// Shows one configuration page at a time in a real window, each bound to a model that the test
// owns, and checks what the taps and typing do to the page, the model and the recorded routes. The
// page is held by the fixture while the model is a local of the test, so a test drops the page
// before its model goes out of scope. Teardown then flushes what is left and turns every gathered
// QML warning into a failure.
class ConfigurarPages : public test::ImpressorasScreens {
public:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        // The width is part of the tests: the check that the password fields are stacked depends
        // on it.
        ui.window->resize(1100, 1000);
    }
    void TearDown() override {
        // The page goes first, then deferred deletions and pending events are run, so that
        // warnings raised while the page is torn down are also in the list read below.
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Builds a one-element QML document from the type name and hands it the window's content item
    // and the model as initial properties. The fixture keeps ownership, so the returned pointer is
    // valid only until the page is reset or replaced; it is null when nothing was created or the
    // root is not an item.
    QQuickItem *show(const QByteArray &type, QObject *model) {
        m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n") + type +
                                    QByteArrayLiteral(" { anchors.fill: parent }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                 {QStringLiteral("pageModel"), QVariant::fromValue(model)}});
        test::drainEvents();
        return qobject_cast<QQuickItem *>(m_page.get());
    }

    test::UiWindow ui;
    std::unique_ptr<QObject> m_page;
};

TEST_F(ConfigurarPages, thePreferencesShowTheirSectionsAndARefusalUnderItsField) {
    test::FakePreferencias prefs;
    prefs.impressoras = {impressoraStruct(QStringLiteral("p1"), QStringLiteral("Caixa"), QStringLiteral("127.0.0.1"), true),
                         impressoraStruct(QStringLiteral("p2"), QStringLiteral("Cozinha"), QStringLiteral("127.0.0.1"), true)};
    prefs.falhaAoSalvar = [] {
        throw PreferenciasTerminalValidationError(
            QStringLiteral("O número máximo da senha não pode ser menor que o número mínimo."),
            PreferenciasTerminalValidationField::senhaNumeroMax);
    };
    PreferenciasModel model(router, services, prefs.actions());
    ASSERT_NE(show("PreferenciasWidget", &model), nullptr);
    ASSERT_NE(ui.waitFor("impressoraDropDown"), nullptr);
    EXPECT_EQ(ui.textOf("preferenciasTitulo"), QStringLiteral("Preferências"));
    EXPECT_NE(ui.find(QStringLiteral("senhaSection")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("senhaCampos")), nullptr) << "closed at first";

    // The printer list names every printer, none by its id.
    ui.tapNamed("impressoraDropDown");
    QStringList opcoes;
    // Three texts are expected: the choice for no printer plus the two printers. The list is kept
    // outside the lambda so that a timeout can print what was last seen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            opcoes = test::shownOptionTexts(ui.window);
            return opcoes.size() == 3;
        },
        15'000))
        << opcoes.join(u'|').toStdString();
    EXPECT_EQ(opcoes, (QStringList{QStringLiteral("Nenhum"), QStringLiteral("Caixa"), QStringLiteral("Cozinha")}));
    // Choosing what is already chosen closes the menu and changes nothing.
    ui.tapOption(PreferenciasModel::nenhuma);
    // The options must be gone before the next tap, or the open menu could take it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::shownOptionTexts(ui.window).isEmpty(); }, 15'000));

    ui.tapNamed("senhaAjudaButton");
    ASSERT_NE(ui.waitFor("senhaAjudaTitulo"), nullptr);
    EXPECT_EQ(ui.textOf("senhaAjudaTitulo"), QStringLiteral("Senha da venda"));
    ui.tapNamed("senhaAjudaOk");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("senhaAjudaOk")) == nullptr; }, 15'000));

    // The password fields exist only once the section is opened, so the maximum field is waited
    // for before anything is read from it.
    ui.tapNamed("senhaAbrirButton");
    ASSERT_NE(ui.waitFor("maximoFieldInput"), nullptr);
    EXPECT_EQ(ui.textOf("minimoFieldInput"), QStringLiteral("1"));
    EXPECT_EQ(ui.textOf("maximoFieldInput"), QStringLiteral("1000"));
    // 1100 wide leaves 500 between the 300 margins: the fields are stacked.
    EXPECT_LT(ui.find(QStringLiteral("minimoField"))->y(), ui.find(QStringLiteral("proximoField"))->y());

    // The letter is dropped and the zero kept, so the model holds the text 09, which is saved
    // below as the number 9.
    ui.typeInto("maximoFieldInput", QStringLiteral("0x9"));
    EXPECT_EQ(model.maximo(), QStringLiteral("09")) << "digits only";
    ui.tapNamed("salvarButton");
    ASSERT_NE(ui.waitFor("maximoFieldErro"), nullptr);
    EXPECT_EQ(ui.textOf("maximoFieldErro"), QStringLiteral("O número máximo da senha não pode ser menor que o número mínimo."));
    ASSERT_EQ(prefs.salvos.size(), 1u);
    EXPECT_EQ(prefs.salvos[0].max, 9);
    // Editing the field removes its error at once, before another save is tried.
    ui.typeInto("maximoFieldInput", QStringLiteral("20"));
    EXPECT_EQ(ui.find(QStringLiteral("maximoFieldErro")), nullptr);

    // With no failure set the next save goes through, and the page then replaces itself with the
    // menu route.
    prefs.falhaAoSalvar = nullptr;
    ui.tapNamed("salvarButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
    EXPECT_EQ(router.replaced.back().name, QStringLiteral("Configurar"));
    m_page.reset();   // before the model it shows
}

TEST_F(ConfigurarPages, theMenuOpensItsTilesAndTheConnectionSwitchShowsTheAddress) {
    ConfigurarModel menu(router);
    ASSERT_NE(show("ConfigurarWidget", &menu), nullptr);
    EXPECT_EQ(ui.textOf("configurarTitulo"), QStringLiteral("Configurar"));
    // The tiles' labels on white.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    // Tapping the badge must not navigate: the two routes counted below belong to the two tiles,
    // in the order they were tapped.
    ui.tapNamed("configurarBadge");
    ui.tapNamed("preferenciasTile");
    ui.tapNamed("impressorasTile");
    test::drainEvents();
    ASSERT_EQ(router.replaced.size(), 2u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("Preferencias"));
    EXPECT_EQ(router.replaced[1].name, QStringLiteral("Impressoras"));

    // The menu page is dropped by hand because show replaces the held page only after the new one
    // is created, and for that time both would fill the window.
    m_page.reset();
    ConexaoModel conexao(router);
    ASSERT_NE(show("ConexaoWidget", &conexao), nullptr);
    EXPECT_EQ(ui.textOf("conexaoTitulo"), QStringLiteral("Conexão"));
    EXPECT_EQ(ui.find(QStringLiteral("enderecoField")), nullptr);
    // The address field cannot be found until sharing is switched on.
    ui.tapNamed("compartilharSwitch");
    ASSERT_NE(ui.waitFor("enderecoField"), nullptr);
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    // The lowercase first letter comes back as a capital, and that form is the one expected again
    // after the switch goes off and on.
    ui.typeInto("enderecoField", QStringLiteral("host"));
    EXPECT_EQ(ui.textOf("enderecoField"), QStringLiteral("Host"));
    // Switching off takes the field away, so reading the same text after switching on shows that
    // it does not depend on the field staying on screen.
    ui.tapNamed("compartilharSwitch");
    test::drainEvents();
    EXPECT_EQ(ui.find(QStringLiteral("enderecoField")), nullptr);
    ui.tapNamed("compartilharSwitch");
    ASSERT_NE(ui.waitFor("enderecoField"), nullptr);
    EXPECT_EQ(ui.textOf("enderecoField"), QStringLiteral("Host")) << "the text survives the switch";
    m_page.reset();   // before the model it shows
}

} // namespace
} // namespace pdv
