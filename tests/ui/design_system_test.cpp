// Drives the design-system controls as an operator does: keys on the keypad, taps on the bars and the
// floating menu, the switch, the document field, and a list paging itself in.
#include "support/run_task.h"
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Works with a shown window and real input events. The actions in the snippets append to one
// string, so a single comparison checks which of them ran, how often and in what order.
class DesignSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useMaterialStyle();
        loadBundledFonts();
    }

    // A shown window holding `control` (id: control); actions append to its `log`.
    QQuickItem *make(const QByteArray &control, int width = 640, int height = 480) {
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\nWindow { visible: true\n")
                               + "width: " + QByteArray::number(width) + "; height: " + QByteArray::number(height)
                               + QByteArrayLiteral("\n    property string log: \"\"\n"
                                                   "    property alias control: control\n")
                               + control + QByteArrayLiteral("\n}\n");
        // Assigning here destroys the window of an earlier make() in the same test, and with it
        // every item pointer taken from that window.
        m_window = m_host.create(qml);
        if (!m_window) return nullptr;
        // Key events need an active window with a focused item. The events are drained so that
        // focus can settle before the test types.
        window()->requestActivate();
        test::drainEvents();
        return m_window->property("control").value<QQuickItem *>();
    }

    // Null until make() has succeeded. The helpers below use the result unchecked, so a test
    // asserts on make() first.
    QQuickWindow *window() { return qobject_cast<QQuickWindow *>(m_window.get()); }
    QString log() { return m_window->property("log").toString(); }

    // Any item of the window by objectName, popups included.
    QQuickItem *find(const QString &name) {
        // Starts from the topmost item, because the items of a popup need not lie under the
        // control a test created.
        QQuickItem *root = window()->contentItem();
        while (root->parentItem()) root = root->parentItem();
        return findIn(root, name);
    }

    // Depth first, the item itself before its children, and the first match wins. Hidden items are
    // found as well, so a test can check that something is not visible. Null when the name is
    // absent.
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (item->objectName() == name) return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name)) return found;
        return nullptr;
    }

    // Clicks where the item stands at this moment, so an animation that moves it must have ended
    // first. Null fails the test here, which lets callers pass the result of find() directly. A
    // hidden or disabled item gets no special treatment: the click still goes to its place.
    void tap(QQuickItem *item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        test::drainEvents();
    }

    // A press and a release for each character, sent to the window, so the text goes to whichever
    // item has the focus.
    void type(const char *text) {
        for (const char *c = text; *c; ++c) QTest::keyClick(window(), *c);
    }

    void expectNoWarnings() {
        for (const QString &w : m_host.warnings()) ADD_FAILURE() << w.toStdString();
    }

    test::QmlTestHost m_host;
    std::unique_ptr<QObject> m_window;
};

// Each entry ends in a semicolon, which keeps neighbours apart: "digit 1;digit 2;" cannot be
// mistaken for a single digit 12.
const QByteArray kKeypad = R"(TovraNumericKeypad { id: control; width: 320
    digitAction: function(d) { log += "digit " + d + ";" }
    backspaceAction: function() { log += "backspace;" }
    decimalAction: function() { log += "decimal;" }
    confirmAction: function() { log += "confirm;" } })";

TEST_F(DesignSystemTest, keypadTakesTheKeyboardWhenShown) {
    QQuickItem *keypad = make(kKeypad);
    ASSERT_NE(keypad, nullptr);
    // The test never sets the focus, so the keypad must have taken it on its own when shown.
    EXPECT_TRUE(keypad->hasActiveFocus());

    QTest::keyClick(window(), Qt::Key_1);
    QTest::keyClick(window(), Qt::Key_2);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(log(), QStringLiteral("digit 1;digit 2;confirm;"));

    // A release without a press, a letter and Escape must all add nothing, so the log goes
    // straight from "confirm;" to the decimals.
    QTest::keyRelease(window(), Qt::Key_3);
    QTest::keyClick(window(), Qt::Key_A);
    QTest::keyClick(window(), Qt::Key_Escape);
    // Only presses are sent for these two, which shows that the keypad acts on the press and not
    // on the release. Comma and period both mean the decimal key.
    QTest::keyPress(window(), Qt::Key_Comma);
    QTest::keyPress(window(), Qt::Key_Period);
    QTest::keyClick(window(), Qt::Key_Backspace);
    EXPECT_EQ(log(), QStringLiteral("digit 1;digit 2;confirm;decimal;decimal;backspace;"));
    expectNoWarnings();
}

TEST_F(DesignSystemTest, keypadKeysCallTheirActionsAndLeaveTheFocusOnTheKeypad) {
    QQuickItem *keypad = make(kKeypad);
    ASSERT_NE(keypad, nullptr);
    // The keys are named "key" plus their caption, so the comma key is "key,". Digits go through
    // one shared action with the digit as argument, the others through actions of their own.
    tap(find(QStringLiteral("key7")));
    tap(find(QStringLiteral("key,")));
    tap(find(QStringLiteral("keyBackspace")));
    tap(find(QStringLiteral("keyOk")));
    EXPECT_EQ(log(), QStringLiteral("digit 7;decimal;backspace;confirm;"));
    // A tap must not move the focus to the tapped key, or the keyboard would stop working after
    // the first touch.
    EXPECT_TRUE(keypad->hasActiveFocus());
    EXPECT_FALSE(find(QStringLiteral("key"))->isVisible());   // the bottom-left cell holds no key
    expectNoWarnings();
}

TEST_F(DesignSystemTest, switchAsksForTheOppositeAndWaitsForTheParent) {
    QQuickItem *control = make(R"(TovraIconSwitch { id: control; value: true
        changedAction: function(v) { log += "changed " + v + ";" } })");
    ASSERT_NE(control, nullptr);
    tap(control);
    EXPECT_EQ(log(), QStringLiteral("changed false;"));
    // The tap only asks for the opposite value. Changing it is up to the parent, so the switch
    // still reads true although it has reported false.
    EXPECT_TRUE(control->property("value").toBool());
    // Here the test plays the parent that accepts the request. The wait covers the thumb's
    // movement, and 2 is its resting place when off.
    control->setProperty("value", false);
    QTest::qWait(350);
    EXPECT_EQ(find(QStringLiteral("thumb"))->x(), 2);
    expectNoWarnings();
}

// Covers the kinds of item a bar can hold: plain, loading and hidden. The menu has one entry with
// a real label and one made of spaces, and its chosen intent arrives in `menuSelectedAction`.
const QByteArray kBottomBar = R"(TovraBottomBarBase { id: control; width: 640; height: 100; y: 380
    centerAction: TovraBottomBarCenterAction { svg: TovraIconDrawer.pagamento; tapAction: function() { log += "center;" } }
    leftItems: [ TovraBottomBarItem { label: "Conta"; svg: TovraIconDrawer.conta; tapAction: function() { log += "conta;" } } ]
    rightItems: [ TovraBottomBarItem { label: "Salvar"; svg: TovraIconDrawer.salvar; isLoading: true; tapAction: function() { log += "salvar;" } },
                  TovraBottomBarItem { label: "Comandas"; svg: TovraIconDrawer.comandas; opacity: 0 } ]
    blockedTapAction: function() { log += "blocked;" }
    menuSelectedAction: function(intent) { log += "menu " + intent + ";" }
    menuBuilder: Component { TovraFloatingMenuBase { items: [
        TovraFloatingMenuItem { intent: "CANCELAR"; svg: TovraIconDrawer.cancelarVenda; label: "Cancelar Venda" },
        TovraFloatingMenuItem { intent: "NOMEAR"; svg: TovraIconDrawer.nomearVenda; label: "   " } ] } } })";

TEST_F(DesignSystemTest, blockedBarRunsOnlyTheBlockedAction) {
    QQuickItem *bar = make(kBottomBar);
    ASSERT_NE(bar, nullptr);
    // Blocking replaces both the opening of the menu and the centre action, so two taps give two
    // "blocked;" entries and nothing else.
    bar->setProperty("isBlocked", true);
    tap(find(QStringLiteral("acoesButton")));
    tap(find(QStringLiteral("centerButton")));
    EXPECT_EQ(log(), QStringLiteral("blocked;blocked;"));
    EXPECT_FALSE(bar->property("menuOpen").toBool());
    // The same tap on the same bar now runs its own action, so the block is not permanent.
    bar->setProperty("isBlocked", false);
    tap(find(QStringLiteral("centerButton")));
    EXPECT_EQ(log(), QStringLiteral("blocked;blocked;center;"));
    expectNoWarnings();
}

TEST_F(DesignSystemTest, menuAnswersTheChosenIntentAndNothingOnATapOutside) {
    QQuickItem *bar = make(kBottomBar);
    ASSERT_NE(bar, nullptr);
    // One left item and two right ones give five slots, with the loading and the hidden item
    // counted in.
    EXPECT_EQ(bar->property("slotCount").toInt(), 5);

    tap(find(QStringLiteral("acoesButton")));
    // Lets the opening animation end, since the taps below are aimed at where the entries stand.
    QTest::qWait(350);
    EXPECT_TRUE(bar->property("menuOpen").toBool());
    // The top entry has a caption; the entry labelled with spaces has none.
    EXPECT_TRUE(find(QStringLiteral("menuEntry0"))->findChild<QQuickItem *>(QStringLiteral("caption"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("menuEntry1"))->findChild<QQuickItem *>(QStringLiteral("caption"))->isVisible());
    // Every entry has a "menuButton" and a "caption" of its own, so the entry is found first and
    // the part is looked up inside it.
    QQuickItem *top = find(QStringLiteral("menuEntry0"))->findChild<QQuickItem *>(QStringLiteral("menuButton"));
    tap(top);
    EXPECT_EQ(log(), QStringLiteral("menu CANCELAR;"));
    QTest::qWait(200);
    EXPECT_FALSE(bar->property("menuOpen").toBool());

    tap(find(QStringLiteral("acoesButton")));
    QTest::qWait(350);
    // A point away from the bar and the entries, which closes the menu as a tap outside.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 200));
    test::drainEvents();
    QTest::qWait(200);
    EXPECT_FALSE(bar->property("menuOpen").toBool());

    // The third way out is the menu's own close button. The log still holds only the first intent,
    // so neither of the last two closings answered anything.
    tap(find(QStringLiteral("acoesButton")));
    QTest::qWait(350);
    QQuickItem *close = find(QStringLiteral("menuClose"));
    ASSERT_NE(close, nullptr);
    tap(close);
    QTest::qWait(200);
    EXPECT_FALSE(bar->property("menuOpen").toBool());
    EXPECT_EQ(log(), QStringLiteral("menu CANCELAR;"));
    expectNoWarnings();
}

TEST_F(DesignSystemTest, loadingAndHiddenItemsKeepTheirSlotsAndIgnoreTaps) {
    QQuickItem *bar = make(R"(TovraBottomBarBase { id: control; width: 640; height: 100; y: 380
        centerAction: TovraBottomBarCenterAction { icon: "check" }
        rightItems: [ TovraBottomBarItem { objectName: "a"; label: "A"; isLoading: true; tapAction: function() { log += "a;" } },
                      TovraBottomBarItem { label: "B"; disabled: true; tapAction: function() { log += "b;" } },
                      TovraBottomBarItem { label: "C"; opacity: 0; tapAction: function() { log += "c;" } } ] })");
    ASSERT_NE(bar, nullptr);
    // Six slots here: the empty left side does not shift the right items, and the hidden C is
    // still counted.
    EXPECT_EQ(bar->property("slotCount").toInt(), 6);
    // Slots of 630 / 6 = 105 px from x = 5: A, B and C are the fourth to sixth.
    for (int slot : {3, 4}) QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(5 + 105 * slot + 52, 440));
    test::drainEvents();
    EXPECT_EQ(log(), QString());
    // Slot index 5 gives x = 5 + 525 + 52 = 582, the middle of C. Coordinates are used because the
    // point matters here, not what is drawn there.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(5 + 105 * 5 + 52, 440));
    test::drainEvents();
    EXPECT_EQ(log(), QStringLiteral("c;"));   // invisible, but it keeps its slot and its tap
    expectNoWarnings();
}

TEST_F(DesignSystemTest, appBarRefusesAnActionWithNothingToDraw) {
    QQuickItem *bar = make(R"(TovraAppBarBase { id: control; width: 640; title: "Mesa 12"
        backAction: function() { log += "back;" }
        TovraAppBarActionWidget { objectName: "vazia"; action: TovraAppBarAction { label: "Vazia" } }
        TovraAppBarActionWidget { objectName: "nome"; action: TovraAppBarAction { label: "Nome da venda";
            svg: TovraIconDrawer.vendaNomeada; isActive: true; tapAction: function() { log += "nome;" } } }
        TovraAppBarUserAvatar { userName: "Maria" } })");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 56);
    // An action with neither icon nor svg has nothing to show, even though it has a label. It is
    // hidden and also has no width, so it leaves no gap in the bar.
    EXPECT_FALSE(find(QStringLiteral("vazia"))->isVisible());
    EXPECT_EQ(find(QStringLiteral("vazia"))->implicitWidth(), 0);
    // The action comes before the back button, and the log must keep that order, so neither tap
    // can have set off the other's action.
    tap(find(QStringLiteral("nome")));
    tap(find(QStringLiteral("backButton")));
    EXPECT_EQ(log(), QStringLiteral("nome;back;"));
    expectNoWarnings();
}

TEST_F(DesignSystemTest, footerButtonWithoutActionIsDisabled) {
    QQuickItem *button = make(R"(TovraSalvarButton { id: control })");
    ASSERT_NE(button, nullptr);
    // The button takes its enabled state from `pressAction`: without one it is disabled, with one
    // it is enabled as below.
    EXPECT_FALSE(button->isEnabled());
    tap(button);
    // This replaces the first window, so `button` must not be used from here on.
    QQuickItem *enabled = make(R"(TovraImprimirButton { id: control; pressAction: function() { log += "imprimir;" } })");
    ASSERT_NE(enabled, nullptr);
    EXPECT_TRUE(enabled->isEnabled());
    tap(enabled);
    EXPECT_EQ(log(), QStringLiteral("imprimir;"));
    expectNoWarnings();
}

// The action logs first and throws afterwards, so the log proves that it ran. No warning may be
// left at the end, which means the error was handled inside the control and did not reach the QML
// engine.
TEST_F(DesignSystemTest, aFailingActionStopsAtTheControl) {
    QQuickItem *button = make(R"(TovraSalvarButton { id: control
        pressAction: function() { log += "antes;"; throw new Error("impressora desligada") } })");
    ASSERT_NE(button, nullptr);
    tap(button);
    // The second tap shows that a failure does not leave the control stuck.
    tap(button);
    EXPECT_EQ(log(), QStringLiteral("antes;antes;"));
    expectNoWarnings();
}

TEST_F(DesignSystemTest, documentFieldMasksWhatIsTyped) {
    QQuickItem *field = make(R"(DocumentoCpfCnpjField { id: control; width: 300; focus: true })");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    // Eleven digits take the shorter mask, grouped 3, 3, 3 and 2.
    type("12345678901");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("123.456.789-01"));
    // With fourteen digits the same ones are regrouped as 2, 3, 3, 4 and 2, so the mask is rebuilt
    // from the digits and not just extended.
    type("234");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("12.345.678/9012-34"));
    // Fourteen digits is the limit, so this key changes nothing. The cursor stays at the end: 14
    // digits and 4 separators make 18.
    QTest::keyClick(window(), Qt::Key_5);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("12.345.678/9012-34"));
    EXPECT_EQ(field->property("cursorPosition").toInt(), 18);
    expectNoWarnings();
}

// Rows of 40 px in a 300 px list; the screen adds ten rows per page.
const QByteArray kScroll = R"(TovraInfiniteScroll { id: control; width: 300; height: 300
    property int rows: 3
    property int requests: 0
    hasMore: true
    loadMoreAction: function() { requests += 1 }
    builder: Component { ListView { model: control.rows; delegate: Item { width: 300; height: 40 } } } })";

TEST_F(DesignSystemTest, infiniteScrollPullsPagesUntilTheListCanScroll) {
    QQuickItem *scroll = make(kScroll);
    ASSERT_NE(scroll, nullptr);
    // The first check of the list's height may come only after layout, so the events are drained
    // before counting requests.
    test::drainEvents();
    EXPECT_EQ(scroll->property("requests").toInt(), 1);   // the first page fits the screen

    // Follows the order a screen uses: loading on, rows added, loading off. The list is judged
    // again when loading ends, and 6 rows of 40 px make 240, still less than 300.
    scroll->setProperty("isLoading", true);
    scroll->setProperty("rows", 6);
    scroll->setProperty("isLoading", false);
    test::drainEvents();
    EXPECT_EQ(scroll->property("requests").toInt(), 2);   // still too short to scroll

    scroll->setProperty("isLoading", true);
    scroll->setProperty("rows", 20);                       // 800 px: 500 px to scroll
    scroll->setProperty("isLoading", false);
    test::drainEvents();
    // `hasMore` is still true, so the requests stop here only because the list can now scroll.
    EXPECT_EQ(scroll->property("requests").toInt(), 2);

    QQuickItem *list = scroll->property("flickable").value<QQuickItem *>();
    ASSERT_NE(list, nullptr);
    // The two positions close in on the trigger distance from both sides: 201 px from the end asks
    // for nothing, 190 px asks for the next page.
    list->setProperty("contentY", 299);                    // 201 px left
    EXPECT_EQ(scroll->property("requests").toInt(), 2);
    list->setProperty("contentY", 310);                    // 190 px left
    EXPECT_EQ(scroll->property("requests").toInt(), 3);

    // Scrolling closer to the end while a page is on its way must not ask for it twice.
    scroll->setProperty("isLoading", true);
    list->setProperty("contentY", 320);
    EXPECT_EQ(scroll->property("requests").toInt(), 3);   // nothing while loading
    expectNoWarnings();
}

TEST_F(DesignSystemTest, emptyListPlaceholderFallsBackToItsOwnText) {
    QQuickItem *empty = make("Column { id: control; width: 400\n"
                             "    ListaVaziaWidget { width: 400 }\n"
                             "    ListaVaziaWidget { width: 400; text: \"Nenhum complemento cadastrado ainda.\" } }");
    ASSERT_NE(empty, nullptr);
    // The children come in the order they were declared, so the first is the one without a text of
    // its own.
    const QList<QQuickItem *> both = empty->childItems();
    ASSERT_EQ(both.size(), 2);
    // Both placeholders use the same objectName inside, so each search starts from its own
    // placeholder and not from the window.
    EXPECT_EQ(findIn(both[0], QStringLiteral("listaVaziaText"))->property("text").toString(),
              QStringLiteral("Lista Vazia"));
    EXPECT_EQ(findIn(both[1], QStringLiteral("listaVaziaText"))->property("text").toString(),
              QStringLiteral("Nenhum complemento cadastrado ainda."));
    expectNoWarnings();
}

} // namespace
} // namespace pdv
