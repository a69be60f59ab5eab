// The reserved screens in a window, reached through their routes: start values, "Salvar" on the standard
// output, the ways out, the sales settings sheets and the side margins.
#include "app/route_table.h"
#include "app_kit/nav/stack_router.h"
#include "app_kit/text_field_controller.h"
#include "pages/usar_futuramente/vendas/vendas_model.h"
#include "pages/usar_futuramente/vendas_acrescimos/vendas_acrescimos_model.h"
#include "pages/usar_futuramente/vendas_impressoes/vendas_impressoes_model.h"
#include "pages/usar_futuramente/vendas_meios_pagamentos/vendas_meios_pagamentos_model.h"
#include "support/run_task.h"
#include "ui/ui_window.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace pdv {
namespace {

// Types the ASCII text into the window's focused item, one key at a time.
void typeText(QWindow *window, const char *text) {
    // The keys go to the window, which passes them to its focused item, so a caller has to tap the
    // field first. An empty text sends nothing.
    for (const char *c = text; *c; ++c) QTest::keyClick(window, *c);
}

// Puts a RootStack into the test window and attaches a router to it, so that tests reach pages by
// route and act on what is visible there by name. The usual order is show, which navigates and
// waits, then item or tap, then settle if the tap navigates. The members are public because the
// case tables' lambdas and the free functions below use them.
class ReservedPagesView : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(1366, 768);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        // The cast gives null both when the QML failed to load and when its root is no item, so
        // the one check below covers both.
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        router->attachView(ui.host.engine(), stack, [] { return nullptr; });
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    // The navigation asked for has run and its transition has ended.
    void settle() const {
        // Lets the requested navigation start. Without this, busy could still be false and the
        // wait below would end before the transition began. A wait that runs out after 15 seconds
        // is not reported here; the caller's own checks show it.
        test::drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        test::drainEvents();
    }
    // Unlike a push, go leaves a single page on the stack, which the depth checks in the tests
    // rely on.
    void show(const QString &location) {
        router->go(location);
        settle();
    }
    // A missing item is recorded as a failure without ending the test, and null is returned.
    QQuickItem *item(const char *name) const {
        QQuickItem *found = ui.find(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "nothing visible named " << name;
        return found;
    }
    // Scrolls the item into its flickable's view first: the screens are taller than the window.
    void tapItem(QQuickItem *target) const {
        // Climbs from the target to its nearest flickable. The match is by class name, which also
        // accepts types derived from Flickable, such as ListView. A target outside any flickable
        // is tapped where it stands.
        for (QQuickItem *at = target->parentItem(); at; at = at->parentItem()) {
            if (!at->inherits("QQuickFlickable")) continue;
            // Positions are taken relative to the content item, which moves as the view scrolls,
            // so top does not depend on the current contentY.
            auto *content = at->property("contentItem").value<QQuickItem *>();
            const double top = target->mapToItem(content, QPointF(0, 0)).y();
            const double contentY = at->property("contentY").toDouble();
            // Scrolls only if part of the target lies outside the view, and then brings its bottom
            // edge to the view's bottom. With a view 768 high at contentY 0, a target 40 high at
            // top 900 ends at 940, so contentY becomes 940 - 768 = 172. For a target at top 100
            // the difference is negative, and max keeps contentY at 0.
            if (top < contentY || top + target->height() > contentY + at->height()) {
                at->setProperty("contentY", std::max(0.0, top + target->height() - at->height()));
            }
            // Only the nearest flickable is scrolled; one further out keeps its position.
            break;
        }
        ui.tap(target);
    }
    void tap(const char *name) const {
        // The null check lets a missing control count as one failure instead of a crash in
        // tapItem.
        if (QQuickItem *found = item(name)) tapItem(found);
    }
    // What a tap wrote to the standard output.
    std::string stdoutOfTap(const char *name) const {
        // The capture has to start before the tap, and GetCapturedStdout ends it. Google Test
        // allows one capture at a time, so calls must not be nested.
        testing::internal::CaptureStdout();
        tap(name);
        // Handlers that the tap only queued must run before the capture ends, or their output
        // would be missed.
        test::drainEvents();
        return testing::internal::GetCapturedStdout();
    }
    // The text and the cursor position belong to the inner input that the field exposes, not to
    // the field itself. The field must not be null.
    static QObject *input(QQuickItem *field) { return field->property("input").value<QObject *>(); }
    // The selection is kept in the object behind the drop-down's state property, so it is read
    // from there.
    static bool hasChoice(QQuickItem *dropDown) {
        return dropDown->property("state").value<QObject *>()->property("hasSelection").toBool();
    }

    test::UiWindow ui;
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
    // Declared last and so destroyed first, before the stack it is attached to and the host whose
    // engine it was given. It exists before SetUp runs, which only attaches the view.
    std::unique_ptr<StackRouter> router = createRouter();
};

// One row of the screen test. The page is checked as an objectName and landsOn as a route name, so
// the two cannot be swapped.
struct ScreenCase {
    const char *location;
    const char *page;
    // Checks the screen just after it opens. It may tap, but must leave the screen open for the
    // steps that follow.
    std::function<void(ReservedPagesView &)> expectStart;
    bool hasSalvar;
    const char *exitControl;
    const char *landsOn;
};

// Takes each screen through the same path: open it by location, check its start values, tap
// "Salvar" if it has one, then leave by its exit control. The screens share one router, so each
// show also has to replace the page where the previous case landed.
TEST_F(ReservedPagesView, eachScreenStartsFromItsValuesSalvarOnlyWritesAndTheWayOutLeadsHome) {
    const ScreenCase cases[] = {
        {"/vendas-impressoes", "vendasImpressoesPage",
         [](ReservedPagesView &v) {
             EXPECT_EQ(input(v.item("cabecalhoField"))->property("text").toString(), QString());
             EXPECT_EQ(input(v.item("rodapeField"))->property("text").toString(), QString());
             EXPECT_TRUE(v.item("impressaoDetalhadaSwitch")->property("checked").toBool());
             EXPECT_FALSE(v.item("ticketVendaSwitch")->property("checked").toBool());
             EXPECT_FALSE(v.item("parcialEntregaSwitch")->property("checked").toBool());
             for (const char *name : {"impressoesCaixaDropDown", "conferenciaVendaDropDown", "relatoriosDropDown"}) {
                 EXPECT_FALSE(hasChoice(v.item(name))) << name;
             }
         },
         true, "fecharButton", "_initialize"},
        {"/paginas-futuras/impressora-config?isEditing=true", "impressoraComConfiguracoesPage",
         [](ReservedPagesView &v) {
             EXPECT_EQ(v.item("nomeImpressora")->property("text").toString(), QStringLiteral("Indisponível"));
             EXPECT_TRUE(v.item("statusSwitch")->property("checked").toBool());
             EXPECT_FALSE(hasChoice(v.item("modeloDropDown")));
             EXPECT_EQ(input(v.item("enderecoField"))->property("text").toString(), QString());
             EXPECT_EQ(v.item("caracteristicasGroup")->property("checkboxValues").toStringList(), QStringList());
             EXPECT_EQ(v.item("excluirSubtitle")->property("text").toString(),
                       QStringLiteral("Clique no botão ao lado\npara exluir a impressora"));
             // This tap comes after the start values are checked; the button writes its line and
             // the page stays for the "Salvar" step.
             EXPECT_EQ(v.stdoutOfTap("excluirButton"), "Button pressed ...\n");
         },
         true, "fecharButton", "_initialize"},
        {"/vendas", "vendasPage",
         [](ReservedPagesView &v) {
             for (const char *entry : {"geralEntry", "acrescimosEntry", "descontosEntry", "meiosPagamentosEntry",
                                       "impressoesEntry"}) {
                 EXPECT_NE(v.item(entry), nullptr);
             }
         },
         false, "voltarButton", "_initialize"},
        {"/manutencao", "manutencaoPage",
         [](ReservedPagesView &v) { EXPECT_EQ(v.item("conteudo")->property("count").toInt(), 3); }, false,
         "voltarButton", "HomePage"},
    };
    for (const ScreenCase &c : cases) {
        SCOPED_TRACE(c.location);
        show(QString::fromLatin1(c.location));
        // Fatal, because the next line reads the item's name.
        ASSERT_NE(router->currentPageItem(), nullptr);
        EXPECT_EQ(router->currentPageItem()->objectName(), QString::fromLatin1(c.page));
        EXPECT_EQ(router->depth(), 1);
        c.expectStart(*this);
        if (c.hasSalvar) {
            // The whole captured text is compared, so one further line written during the tap
            // would fail as well.
            EXPECT_EQ(stdoutOfTap("salvarButton"), "Button pressed ...\n");
            // Gives a navigation started by the tap time to finish, so that the next check would
            // notice it.
            settle();
            EXPECT_EQ(router->currentPageItem()->objectName(), QString::fromLatin1(c.page));   // still open
        }
        tap(c.exitControl);
        settle();
        EXPECT_EQ(router->currentRouteName(), QString::fromLatin1(c.landsOn));
        // The page was alone on the stack, so its way out has to replace it. A depth of 2 would
        // mean the destination was pushed on top.
        EXPECT_EQ(router->depth(), 1);
    }
}

TEST_F(ReservedPagesView, typedTextGetsItsFirstLetterInUpperCaseWithTheCursorWhereItWas) {
    show(QStringLiteral("/vendas-impressoes"));
    auto *model = qobject_cast<VendasImpressoesModel *>(router->currentPageModel());
    ASSERT_NE(model, nullptr);
    QObject *field = input(item("cabecalhoField"));
    // Tapping the inner input gives it the focus that typeText needs.
    tapItem(qobject_cast<QQuickItem *>(field));
    typeText(ui.window, "loja");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Loja"));
    // The model's controller must hold the corrected text too, not only the field.
    EXPECT_EQ(model->textController1()->text(), QStringLiteral("Loja"));
    // Typing at the start is where a lost cursor shows. Typing "a" gives "ALoja" with the cursor
    // at 1, so " 1" then gives "A 1Loja"; a cursor sent to the end would give "ALoja 1".
    field->setProperty("cursorPosition", 0);
    typeText(ui.window, "a");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ALoja"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 1);
    typeText(ui.window, " 1");
    EXPECT_EQ(model->textController1()->text(), QStringLiteral("A 1Loja"));
}

// One row of the sheet test. The change must leave something different from what expectDefaults
// checks, or the second opening would prove nothing.
struct SheetViewCase {
    const char *entry;
    const char *view;
    std::function<void(ReservedPagesView &, ReservedSheetModel &)> expectDefaults;
    std::function<void(ReservedPagesView &, ReservedSheetModel &)> change;
};

// Shared by the acrescimos and descontos rows, whose sheets use the same field and group names.
// The model is unnamed because only the signature needs it.
void expectPercentualView(ReservedPagesView &v, ReservedSheetModel &) {
    EXPECT_EQ(ReservedPagesView::input(v.item("percentualField"))->property("text").toString(), QString());
    EXPECT_EQ(v.item("modulosGroup")->property("checkboxValues").toStringList(), QStringList());
}

void changePercentualView(ReservedPagesView &v, ReservedSheetModel &model) {
    QObject *field = ReservedPagesView::input(v.item("percentualField"));
    v.tapItem(qobject_cast<QQuickItem *>(field));
    typeText(v.ui.window, "dez");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Dez"));
    // The sheet's model must be a VendasPercentualModel; with another type the reference cast
    // throws and the test fails. Setting the value on the model shows that the group in the view
    // follows it.
    dynamic_cast<VendasPercentualModel &>(model).setCheckboxGroupValues({QStringLiteral("Mesa")});
    EXPECT_EQ(v.item("modulosGroup")->property("checkboxValues").toStringList(), QStringList{QStringLiteral("Mesa")});
}

// Opens each sheet twice. The first round changes a value and closes with "Fechar", so the
// defaults checked in the second round show that the change was not kept.
TEST_F(ReservedPagesView, everySheetOpensAgainFromItsDefaultsAfterFecharOrABarrierTap) {
    const SheetViewCase cases[] = {
        {"geralEntry", "vendasGeralSheet",
         [](ReservedPagesView &v, ReservedSheetModel &) {
             EXPECT_TRUE(v.item("identificarComandaSwitch")->property("checked").toBool());
             EXPECT_FALSE(v.item("observacaoBalcaoSwitch")->property("checked").toBool());
         },
         [](ReservedPagesView &v, ReservedSheetModel &) {
             // The tap goes to the inner control that the switch row exposes, not to the middle of
             // the row.
             v.tapItem(v.item("identificarComandaSwitch")->property("control").value<QQuickItem *>());
             EXPECT_FALSE(v.item("identificarComandaSwitch")->property("checked").toBool());
         }},
        {"acrescimosEntry", "vendasAcrescimosSheet", expectPercentualView, changePercentualView},
        {"descontosEntry", "vendasDescontoSheet", expectPercentualView, changePercentualView},
        {"meiosPagamentosEntry", "vendasMeiosPagamentosSheet",
         [](ReservedPagesView &v, ReservedSheetModel &) {
             EXPECT_FALSE(hasChoice(v.item("empresaDropDown")));
             EXPECT_EQ(v.item("modulosGroup")->property("checkboxValues").toStringList(),
                       QStringList{QStringLiteral("Balcão")});
         },
         [](ReservedPagesView &v, ReservedSheetModel &model) {
             // The value goes in through the model's controller, and the label is read from the
             // drop-down's state, so both ends of the binding are covered.
             dynamic_cast<VendasMeiosPagamentosModel &>(model).dropDownValueController()->setValue(QStringLiteral("3"));
             QObject *choices = v.item("empresaDropDown")->property("state").value<QObject *>();
             EXPECT_EQ(choices->property("selectedText").toString(), QStringLiteral("Sitef"));
         }},
    };
    show(QStringLiteral("/vendas"));
    auto *hub = qobject_cast<VendasModel *>(router->currentPageModel());
    ASSERT_NE(hub, nullptr);
    // Looked up as a child object because item reports only what is visible, and no sheet is open
    // yet. The pointer stays usable through all rounds because the hub page is never left.
    const QObject *sheet = router->currentPageItem()->findChild<QObject *>(QStringLiteral("vendasSheet"));
    ASSERT_NE(sheet, nullptr);
    for (const SheetViewCase &c : cases) {
        SCOPED_TRACE(c.entry);
        for (const bool byBarrier : {false, true}) {
            SCOPED_TRACE(byBarrier ? "closed by a barrier tap" : "closed by Fechar");
            tap(c.entry);
            // Fatal, since the steps below work on the open sheet and its model.
            ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(c.view)) != nullptr; }, 15'000));
            ASSERT_NE(hub->sheetModel(), nullptr);
            c.expectDefaults(*this, *hub->sheetModel());
            c.change(*this, *hub->sheetModel());
            EXPECT_EQ(stdoutOfTap("salvarButton"), "Button pressed ...\n");
            EXPECT_NE(ui.find(QString::fromLatin1(c.view)), nullptr);   // "Salvar" leaves it open
            if (byBarrier) ui.tapOutside();
            else tap("fecharButton");
            // Closing is checked in three places: the sheet's content is gone, the hub's state is
            // back to Nenhuma, and the sheet object is hidden. Waiting for the last also keeps the
            // next tap on an entry from meeting a sheet that is still closing.
            EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(c.view)) == nullptr; }, 15'000));
            EXPECT_EQ(hub->sheet(), VendasModel::Nenhuma);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 15'000));
        }
    }
    // The sheets belong to the hub page, so opening and closing them must not have changed the
    // route.
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("Vendas"));
}

// A push would leave the hub below and give a depth of 2; the depth of 1 shows that it was
// replaced.
TEST_F(ReservedPagesView, impressoesTakesTheHubsPlace) {
    show(QStringLiteral("/vendas"));
    tap("impressoesEntry");
    settle();
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("Vendas-Impressoes"));
    EXPECT_EQ(router->depth(), 1);
}

TEST_F(ReservedPagesView, theBackArrowsPopToThePageBelowOrTheMaintenanceOneGoesHome) {
    // Each route paired with the route expected after its back arrow. "_initialize" is the page at
    // "/", so landing there is a pop.
    const std::pair<const char *, const char *> cases[] = {
        {"Vendas", "_initialize"},
        {"Vendas-Impressoes", "_initialize"},
        {"impressora_com_configuracoes", "_initialize"},
        {"Manutencao", "HomePage"},
    };
    for (const auto &[route, landsOn] : cases) {
        SCOPED_TRACE(route);
        // Starts each case from one page, so the push below makes the depth exactly 2 whatever the
        // previous case left behind.
        show(QStringLiteral("/"));
        router->goNamed(QString::fromLatin1(route), {}, {}, NavigationMode::Push);
        settle();
        EXPECT_EQ(router->depth(), 2);
        tap("voltarButton");
        settle();
        EXPECT_EQ(router->currentRouteName(), QString::fromLatin1(landsOn));
        // Popped, or replaced by the home page: either way the screen is no longer on the stack.
        EXPECT_EQ(router->depth(), QLatin1String(landsOn) == QLatin1String("HomePage") ? 2 : 1);
    }
}

// The expected left margin of a page's content on each side of the width limit; the right margin
// must be the same.
struct MarginCase {
    const char *location;
    double narrow;   // below 991 wide
    double wide;
};

TEST_F(ReservedPagesView, sideMarginsWidenFrom991PixelsWide) {
    const MarginCase cases[] = {
        {"/vendas-impressoes", 16, 250},
        {"/vendas", 16, 250},
        {"/manutencao", 5 + 12, 300 + 12},
    };
    for (const MarginCase &c : cases) {
        // The last narrow width and the first wide one, so a limit off by one pixel fails.
        for (const int width : {990, 991}) {
            SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(width));
            // Resized before the page is shown, so the page opens at the width under test.
            ui.window->resize(width, 768);
            show(QString::fromLatin1(c.location));
            QQuickItem *content = item("conteudo");
            ASSERT_NE(content, nullptr);
            const double expected = width < 991 ? c.narrow : c.wide;
            EXPECT_DOUBLE_EQ(content->mapToScene(QPointF(0, 0)).x(), expected);
            // The left edge and the width together fix the right margin. For "/vendas" at 990 the
            // content starts at 16 and is 990 - 32 = 958 wide; at 991 it starts at 250 and is 991
            // - 500 = 491 wide.
            EXPECT_DOUBLE_EQ(content->width(), width - 2 * expected);
        }
    }
}

} // namespace
} // namespace pdv
