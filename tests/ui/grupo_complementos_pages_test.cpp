// The complement-group list and form in a window, reached through their routes: the rows, the search, the
// empty list, the form's fields and the save that leads back to the list.
#include "app_kit/nav/stack_router.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastrar_novo_grupo_complementos_model.h"
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"
#include "ui/cadastro_pages_window.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// Opens the two complement-group pages by route against a test database, a fake server and a clock
// the test moves by hand. After each navigation settle() has to run before anything on the new
// page is looked up.
class GrupoComplementosPages : public test::CadastroPagesWindow<test::GrupoComplementosScreens> {
public:
    // A fatal failure inside a helper returns from that helper alone; the wrapping macro makes it
    // end the setup too, and with it the test.
    void SetUp() override {
        // Tall enough for the whole form.
        ASSERT_NO_FATAL_FAILURE(mostrarRotas(
            900, 1400,
            {"pages/cadastros/cadastrar/grupo_complementos/CadastroGrupoComplementosWidget.qml",
             "pages/cadastros/cadastrar/grupo_complementos/CadastrarNovoGrupoComplementosWidget.qml"}));
    }
    // Goes to the list as a manager, since the route takes its user from the query. The hasNewItem
    // key is left out entirely, not sent as false, when no new item is meant.
    void openList(bool hasNewItem = false) {
        Router::QueryParameters query{
            {QStringLiteral("usuarioPdvAcesso"), *usuarioParam(test::usuarioStruct(test::kGerente, true))}};
        if (hasNewItem) query.insert(QStringLiteral("hasNewItem"), QStringLiteral("true"));
        router->goNamed(QStringLiteral("CadastroGrupoComplementos"), query);
        settle();
    }
};

// One visit from list to form and back, so later steps build on earlier ones: the name typed, the
// option ticked and unticked and the quantity all end in the single request checked last.
TEST_F(GrupoComplementosPages, theListShowsItsRowsSearchesAndOpensTheFormThatSavesBackToIt) {
    openList();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastroGrupoComplementos"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("grupoRow0")) != nullptr; }, 15'000));
    EXPECT_EQ(text("cadastroTitulo"), QStringLiteral("Grupos de Complementos"));
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("3"));
    // Looked up inside the first row, because the other rows hold an item of the same name. The
    // long name is shown cut, with an ellipsis.
    EXPECT_EQ(ui.find(QStringLiteral("grupoRow0"))->findChild<QQuickItem *>(QStringLiteral("grupoNome"))
                  ->property("text").toString(),
              QStringLiteral("Adicionais da casa…"));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    // The search waits after typing, on the test's clock: moving it 500 ms brings the count from 3
    // to 1 without a real delay.
    ui.typeInto("pesquisarField", QStringLiteral("bor"));
    time.advance(500ms);
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("1"));
    // Clearing empties the field, yet the count stays at 1: the clock is not moved after the tap,
    // and handling pending events does not bring the full list back.
    ui.tapNamed("limparPesquisa");
    test::drainEvents();
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("1"));
    EXPECT_EQ(ui.find(QStringLiteral("pesquisarField"))->property("text").toString(), QString());

    ui.tapNamed("novoButton");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoGrupoComplementos"));
    EXPECT_EQ(text("formTitulo"), QStringLiteral("Cadastrar  Grupo de Complemento"));
    EXPECT_EQ(text("formSelecaoQuantidade"), QStringLiteral("0"));
    EXPECT_EQ(ui.find(QStringLiteral("qtdMinField")), nullptr);   // hidden until Quantidade is checked
    ui.typeInto("nomeField", QStringLiteral("Molhos"));
    EXPECT_EQ(text("formNomeCabecalho"), QStringLiteral("Molhos"));

    // The complements' menu names each one and ticks what is chosen, as it is chosen and unchosen.
    ui.tapNamed("complementosDropDown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::shownOptionTexts(ui.window).size() == 2; }, 15'000))
        << test::shownOptionTexts(ui.window).join(u'|').toStdString();
    EXPECT_EQ(test::shownOptionTexts(ui.window), (QStringList{QStringLiteral("[ ] Bacon"), QStringLiteral("[ ] Cebola")}));
    // Options are tapped by id, c1 being Bacon. The menu stays open between taps, so the same
    // option can be ticked and unticked and its text read after each.
    ui.tapOption(QStringLiteral("c1"));
    EXPECT_EQ(test::shownOptionTexts(ui.window), (QStringList{QStringLiteral("[x] Bacon"), QStringLiteral("[ ] Cebola")}));
    ui.tapOption(QStringLiteral("c1"));
    EXPECT_EQ(test::shownOptionTexts(ui.window), (QStringList{QStringLiteral("[ ] Bacon"), QStringLiteral("[ ] Cebola")}));
    // The menu must be closed, and seen to be closed, before the form is used again; while open it
    // lies over the form and could take the next tap.
    QTest::keyClick(ui.window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::shownOptionTexts(ui.window).isEmpty(); }, 15'000));
    ui.tapNamed("quantidadeCheck");
    ASSERT_NE(ui.waitFor("qtdMinField"), nullptr);
    // The letter is dropped on entry, so "0a7" shows as "07". The request further down carries the
    // number 7, without the leading zero.
    ui.typeInto("qtdMinField", QStringLiteral("0a7"));
    EXPECT_EQ(ui.find(QStringLiteral("qtdMinField"))->property("input").value<QObject *>()->property("text").toString(),
              QStringLiteral("07"));
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("CadastroGrupoComplementos"); },
                                15'000));
    settle();
    // Exactly one request in the whole visit. Its body has no complement, since c1 was unticked
    // again, and no maximum, since none was entered.
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(test::bodyOf(server.requests[0]),
              (Json{{"nome", "Molhos"}, {"obrigatorio", false}, {"qtdMinima", 7}, {"ativo", false}}));
}

// The popup item that holds the item: the open menu.
QQuickItem *popupOf(QQuickItem *item) {
    // Starts at the item itself and climbs to the root. The class is private to Qt Quick, so it is
    // matched by name and not by a cast.
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->inherits("QQuickPopupItem")) return up;
    }
    return nullptr;
}

// The mouse resting on an option of the complements' menu marks that option and paints nothing outside
// the menu.
TEST_F(GrupoComplementosPages, restingTheMouseOnAnOptionPaintsNothingOutsideTheMenu) {
    // As on a desktop: the offscreen platform turns hovering off.
    struct HoverOn {
        // The initialiser reads the old setting before the constructor body changes it, and the
        // destructor puts it back even when a fatal assertion leaves the test early. The hint
        // belongs to the whole process, so later tests would otherwise inherit it.
        const bool before = QGuiApplication::styleHints()->useHoverEffects();
        HoverOn() { QGuiApplication::styleHints()->setUseHoverEffects(true); }
        ~HoverOn() { QGuiApplication::styleHints()->setUseHoverEffects(before); }
    } hover;
    openList();
    ui.tapNamed("novoButton");
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("CadastrarNovoGrupoComplementos"));
    ui.tapNamed("complementosDropDown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::shownOptionTexts(ui.window).size() == 2; }, 15'000));
    QTest::qWait(300);
    QQuickItem *opcao = nullptr;
    // A std::function, because the lambda has to call itself by name. The first visible match is
    // kept; the walk goes on but no longer changes it.
    std::function<void(QQuickItem *)> procura = [&](QQuickItem *item) {
        if (!opcao && item->isVisible() && item->inherits("QQuickItemDelegate") &&
            item->property("modelData").toString() == QLatin1String("c1")) {
            opcao = item;
        }
        for (QQuickItem *child : item->childItems()) procura(child);
    };
    // Climbs to the topmost item so that the search covers the whole scene, popups included.
    QQuickItem *raiz = ui.window->contentItem();
    while (raiz->parentItem()) raiz = raiz->parentItem();
    procura(raiz);
    ASSERT_NE(opcao, nullptr);
    QQuickItem *menu = popupOf(opcao);
    ASSERT_NE(menu, nullptr);
    // Rounds outwards to whole units: a menu from 10.4 to 110.6 becomes 10 to 111, so an edge
    // pixel it covers in part still counts as inside.
    const QRect caixa = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height())).toAlignedRect();

    // Parks the mouse near the bottom right corner, at 895, 1395 in a 900 by 1400 window, and
    // waits for any highlight to fade, so the first picture is one without hover.
    QTest::mouseMove(ui.window, QPoint(ui.window->width() - 5, ui.window->height() - 5));
    QTest::qWait(400);
    const QImage antes = ui.window->grabWindow();
    QTest::mouseMove(ui.window, opcao->mapToScene(QPointF(opcao->width() / 2, opcao->height() / 2)).toPoint());
    QTest::qWait(600);
    const QImage depois = ui.window->grabWindow();
    // Keeps the second picture for a person to look at, and only when the environment names a
    // folder.
    if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        depois.save(dir + QStringLiteral("/complementos_opcao_sob_o_mouse.png"));
    }
    // The loop reads both images at the same coordinates, so different sizes must end the test
    // here.
    ASSERT_EQ(antes.size(), depois.size());
    // The grabbed image counts device pixels while the menu's box is in scene units. At a ratio of
    // 2, pixel 301 falls on unit 150.
    const double dpr = antes.devicePixelRatio();
    int fora = 0;
    QRect mudou;
    for (int y = 0; y < antes.height(); ++y) {
        for (int x = 0; x < antes.width(); ++x) {
            if (antes.pixel(x, y) == depois.pixel(x, y)) continue;
            const QPoint ponto(int(x / dpr), int(y / dpr));
            if (caixa.contains(ponto)) continue;
            ++fora;
            // Grows from an empty rectangle to the smallest one around all changed points, which
            // tells in the failure message where to look.
            mudou |= QRect(ponto, QSize(1, 1));
        }
    }
    EXPECT_EQ(fora, 0) << "pintado fora do menu em " << mudou.x() << "," << mudou.y() << " " << mudou.width() << "×"
                       << mudou.height();
    QTest::keyClick(ui.window, Qt::Key_Escape);
}

// The link rows are deleted before the groups, so that none is left pointing at a missing group,
// and both before the list is opened, since it reads the database. Saving without a name must then
// stop at the field's message, before any request.
TEST_F(GrupoComplementosPages, anEmptyListSaysSoAndTheFormShowsTheNamesRule) {
    c().execute(QStringLiteral("DELETE FROM complemento_grupo_complementos_map"));
    c().execute(QStringLiteral("DELETE FROM grupo_complementos"));
    openList();
    ASSERT_NE(ui.waitFor("cadastroVazia"), nullptr);
    EXPECT_EQ(text("listaVaziaText"), QStringLiteral("Nenhum complemento cadastrado ainda."));
    EXPECT_EQ(text("cadastroQuantidade"), QStringLiteral("0"));

    ui.tapNamed("novoButton");
    settle();
    ui.tapNamed("salvarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text("nomeFieldErro").isEmpty(); }, 15'000));
    EXPECT_EQ(text("nomeFieldErro"), QStringLiteral("O grupo deve ter um nome"));
    EXPECT_TRUE(server.requests.empty());
    ui.tapNamed("voltarButton");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("CadastroGrupoComplementos"));
}

} // namespace
} // namespace pdv
