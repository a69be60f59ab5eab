// The Tab walk of the screen audit on small windows that show each fault of the keys, and the same windows made
// right: a focus ring cut away or covered where it is drawn, and a Tab that goes up the screen.
#include "ui/keyboard_audit.h"
#include "ui/ui_window.h"

#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pdv {
namespace {

using test::AuditFinding;
using Kind = AuditFinding::Kind;

// One window and the whole list of findings it must give, filled in by position in kWalkCases, so
// the order of the fields matters. It holds bare pointers, which is enough because the table is
// made of string literals that outlive each run.
struct WalkCase {
    // Says in words what the window shows; it names the case in test output and opens its failure
    // messages.
    const char *what;
    // The body of an Item named "caso" that fills the 800×600 window, with tiles that take Tab (below).
    const char *qml;
    // "kind item" and the start of the finding's detail, or nothing when the window is right.
    std::vector<std::tuple<Kind, const char *, const char *>> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WalkCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const WalkCase &c, std::ostream *out) { *out << c.what; }

// GoogleTest builds a new object for each parameter, so each case gets its own UiWindow, and
// neither the focus nor the warnings of one window carry over to the next.
class KeyboardAuditTest : public ::testing::TestWithParam<WalkCase> {
protected:
    // Fails a case whose QML gave warnings even when its findings match, since a broken binding
    // could leave a window other than the one described. The window member is still alive here, as
    // members are destroyed only after TearDown.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    test::UiWindow ui;
};

// Wraps the body of the case in a root item with the tile components, walks it, then compares
// twice: first the kinds and items as whole lists, so that a missing, extra or repeated finding
// fails, then the start of each detail.
TEST_P(KeyboardAuditTest, findsWhatAPersonAtTheKeyboardWouldMissAndNothingElse) {
    const WalkCase &c = GetParam();
    // Has to stop the test here, because the window is dereferenced below to reach its content
    // item.
    ASSERT_NE(ui.window, nullptr);
    // Tiles that take Tab, named by their stop: a `Parada` with the controls' own ring, a `Fixa` with a ring
    // that always lies 4 px outside it, as the controls' ring once did.
    const QByteArray qml = QByteArrayLiteral(
                               "import QtQuick\nimport QtQuick.Controls\nimport Pdv\n"
                               "Item { objectName: \"caso\"; anchors.fill: parent\n"
                               "component Parada: Rectangle { id: tile; property string nome; property real ringMargin: -4\n"
                               "    width: 120; height: 40; color: \"#F1F4F8\"\n"
                               "    KeyStop { objectName: tile.nome; ringMargin: tile.ringMargin } }\n"
                               "component Anel: Rectangle { objectName: \"focusRing\"; anchors.fill: parent; anchors.margins: -4\n"
                               "    radius: 8; color: \"transparent\"; border.width: 2; border.color: \"#0D3C8C\"\n"
                               "    Rectangle { anchors.fill: parent; anchors.margins: 2; radius: 6; color: \"transparent\"\n"
                               "                border.width: 1; border.color: \"white\" }\n"
                               "    Rectangle { anchors.fill: parent; anchors.margins: 3; radius: 5; color: \"transparent\"\n"
                               "                border.width: 1; border.color: \"#0D3C8C\" } }\n"
                               "component Fixa: Rectangle { id: fixa; property string nome; width: 120; height: 40; color: \"#F1F4F8\"\n"
                               "    Item { id: stop; objectName: fixa.nome; anchors.fill: parent; activeFocusOnTab: true\n"
                               "           Anel { visible: stop.activeFocus } } }\n") +
                           c.qml + QByteArrayLiteral("\n}\n");
    // The parent is handed over at creation so that the root's "anchors.fill: parent" has the
    // window's content item to fill; the positions in the table count from its top left corner.
    const auto fixture = ui.host.create(qml, {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
    ASSERT_NE(fixture, nullptr) << ui.warnings().join(u'\n').toStdString();
    // The walk reads where a popup's controls are once its opening has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // A Popup is a QObject but not an Item, so it is looked for among the object children, at
        // any depth, and not among the visual ones. A window without a popup passes at the first
        // check.
        for (const QObject *popup : fixture->findChildren<QObject *>()) {
            // "visible" turns true when the opening starts and "opened" only when it has ended. A
            // popup that is not shown is passed over, or the wait would run out its ten seconds.
            // The class is matched by name, which needs no private Qt header.
            if (popup->inherits("QQuickPopup") && popup->property("visible").toBool() && !popup->property("opened").toBool()) {
                return false;
            }
        }
        return true;
    }, 10'000));

    // The default limit of presses is ample: the fullest window here, the grid, has six stops.
    const QList<AuditFinding> found = test::tabWalk(ui.window);
    QStringList got;
    for (const AuditFinding &f : found) got << test::kindName(f.kind) + QLatin1Char(' ') + f.item;
    QStringList want;
    for (const auto &[kind, item, detail] : c.expected) want << test::kindName(kind) + QLatin1Char(' ') + QString::fromUtf8(item);
    // Both lists are sorted because the table need not follow the order in which the walk reports.
    // Duplicates stay in, so the same finding given twice still fails.
    got.sort();
    want.sort();
    QStringList described;
    for (const AuditFinding &f : found) described << test::describe(f);
    // Does not stop the test, so the details below are checked as well.
    EXPECT_EQ(got, want) << c.what << "\n" << described.join(u'\n').toStdString();
    for (const auto &[kind, item, detail] : c.expected) {
        // The detail tells apart findings of one kind: "anel cortado" and "anel coberto" are both
        // RingContrast. Only its start is compared, which leaves the rest of the wording free to
        // change.
        const bool told = std::any_of(found.cbegin(), found.cend(), [&](const AuditFinding &f) {
            return f.kind == kind && f.item == QString::fromUtf8(item) && f.detail.startsWith(QString::fromUtf8(detail));
        });
        EXPECT_TRUE(told) << c.what << ": " << item << " sem \"" << detail << "\"\n" << described.join(u'\n').toStdString();
    }
}

// The numbers decide each result. In the first list the ring of "linha0" starts at y -4 and is
// cut, while "linha1" starts at 40 + 10 = 50, so its ring runs from 46 to 94 and fits. "base" ends
// at 560 + 40 = 600, the window's bottom edge. In the dialogs, "fechar" lies above "confirmar" but
// in a column to its right, so nothing is reported; "desconto" ends at 150, above "confirmar" at
// 196 and across the same column, so it is.
const WalkCase kWalkCases[] = {
    {"a ring outside a tile flush with the edges of a box that clips: it is not drawn",
     R"(Item { x: 100; y: 100; width: 200; height: 60; clip: true
            Fixa { nome: "cortada"; anchors.fill: parent } })",
     {{Kind::RingContrast, "caso/cortada", "anel cortado"}}},
    {"a ring outside the first row of a list that clips: the list's top edge cuts it",
     R"(ListView { x: 100; y: 100; width: 200; height: 200; clip: true; leftMargin: 6; rightMargin: 6
            model: 2; spacing: 10
            delegate: Fixa { required property int index; nome: "linha" + index; width: 188 } })",
     {{Kind::RingContrast, "caso/linha0", "anel cortado"}}},
    {"the same list leaving room for the ring at its ends",
     R"(ListView { x: 100; y: 100; width: 200; height: 200; clip: true
            leftMargin: 6; rightMargin: 6; topMargin: 6; bottomMargin: 6
            model: 2; spacing: 10
            delegate: Fixa { required property int index; nome: "linha" + index; width: 188 } })",
     {}},
    {"a ring outside a tile that a neighbour drawn after it covers",
     R"(Fixa { nome: "coberta"; x: 100; y: 100 }
        Rectangle { x: 90; y: 90; width: 40; height: 60; color: "#F1F4F8" })",
     {{Kind::RingContrast, "caso/coberta", "anel coberto"}}},
    {"a ring outside a tile in the window's corner: the window cuts it",
     R"(Fixa { nome: "canto" })",
     {{Kind::RingContrast, "caso/canto", "anel cortado"}}},
    {"the controls' own ring in those places: it comes inside where there is no room outside",
     R"(Parada { nome: "canto" }
        Item { x: 100; y: 100; width: 200; height: 60; clip: true
            Parada { nome: "caixa"; anchors.fill: parent } }
        ListView { x: 400; y: 100; width: 200; height: 200; clip: true; leftMargin: 2; rightMargin: 2
            model: 2; spacing: 10
            delegate: Parada { required property int index; nome: "linha" + index; width: 196 } }
        Parada { nome: "base"; x: 300; y: 560 })",
     {}},
    {"a tile in a box that clips, its ring drawn inside it on purpose",
     R"(Item { x: 100; y: 100; width: 200; height: 60; clip: true
            Parada { nome: "dentro"; anchors.fill: parent; ringMargin: 2 } })",
     {}},
    {"Tab goes up from the bottom tile to the middle one",
     R"(Parada { nome: "topo"; x: 100; y: 50 }
        Parada { nome: "base"; x: 100; y: 400 }
        Parada { nome: "meio"; x: 100; y: 200 })",
     {{Kind::OutOfOrder, "caso/meio", "o Tab sobe de caso/base"}}},
    {"a row read left to right, then the row below, then round to the first",
     R"(Grid { x: 100; y: 50; columns: 3; spacing: 12
            Repeater { model: 6; Parada { required property int index; nome: "tile" + index } } })",
     {}},
    {"a form's second column read from its top after the first column's bottom",
     R"(Column { x: 100; y: 50; spacing: 12
            Parada { nome: "esquerda0" } Parada { nome: "esquerda1" } Parada { nome: "esquerda2" } }
        Column { x: 300; y: 50; spacing: 12
            Parada { nome: "direita0" } Parada { nome: "direita1" } })",
     {}},
    {"a dialog's buttons, then its cross at the top right corner",
     R"(Popup { visible: true; modal: true; focus: true; x: 200; y: 100; width: 420; height: 260; padding: 0
            contentItem: Item {
                Parada { nome: "cancelar"; x: 24; y: 196 }
                Parada { nome: "confirmar"; x: 160; y: 196 }
                Parada { nome: "fechar"; x: 356; y: 12; width: 40 } } })",
     {}},
    {"a page whose header comes after its body: the round starts again at the top",
     R"(Column { x: 100; y: 200; spacing: 12
            Parada { nome: "linha0" } Parada { nome: "linha1" } }
        Parada { nome: "voltar"; x: 20; y: 20 })",
     {}},
    {"a dialog whose Tab goes from its button back up to a field",
     R"(Popup { visible: true; modal: true; focus: true; x: 200; y: 100; width: 420; height: 260; padding: 0
            contentItem: Item {
                Parada { nome: "campo"; x: 24; y: 40; width: 372 }
                Parada { nome: "confirmar"; x: 24; y: 196 }
                Parada { nome: "desconto"; x: 24; y: 110; width: 372 } } })",
     {{Kind::OutOfOrder, "desconto", "o Tab sobe de confirmar"}}},
};

// The names use the index because GoogleTest takes only letters, digits and underscores there, not
// the sentences in the table. A case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Fixtures, KeyboardAuditTest, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase> &info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace pdv
