// Drives the generic controls the way a screen does: actions that run long or fail, value holders set
// from the page model, search and multiple choice in the drop-down, the group controls' reports.
#include "app_kit/form_field_controller.h"
#include "app_kit/qml_action.h"
#include "support/run_task.h"
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"

#include <QCoro/QCoroSignal>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pdv {
namespace {

// Keeps every message in order of arrival, so comparing the whole list catches a failure reported
// twice as well as one never reported.
class RecordingReporter : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { messages << message; }
    QStringList messages;
};

// A page model whose handler waits until the test releases it.
class FakeHandlers : public QObject {
    Q_OBJECT
public:
    explicit FakeHandlers(RecordingReporter &reporter) : m_reporter(reporter) {}

    // The call is counted before the wait starts, so `calls` tells at once whether a second press
    // got through while the first action is still pending. A failure in the wait goes through
    // qmlAction to the reporter, not back to the caller.
    Q_INVOKABLE QCoro::QmlTask salvar() {
        ++calls;
        return qmlAction(waitForRelease(), QStringLiteral("TESTE"), &m_reporter);
    }

    // Suspends until the next `released`. An emission with nobody waiting is lost, so a test first
    // starts the action and then releases it, and each further run needs its own release.
    [[nodiscard]] QCoro::Task<> waitForRelease() {
        co_await qCoro(this, &FakeHandlers::released);
        if (fail) throw std::runtime_error("impressora desligada");
    }

    int calls = 0;
    // Read only after the wait resumes, so a test may set it at any moment before it emits
    // `released`.
    bool fail = false;

signals:
    void released();

private:
    // Borrowed, not owned: the reporter is declared ahead of the handlers in each test so that it
    // outlives them.
    RecordingReporter &m_reporter;
};

// Holds one window per test. The window lives until the fixture is destroyed, which is after the
// locals of the test body, so holders and handlers go away before the controls that use them.
class ControlsTest : public ::testing::Test {
protected:
    // Qt Quick Controls fixes its style when the first control loads, so the style has to be
    // settled before make() creates anything.
    void SetUp() override {
        test::useMaterialStyle();
        loadBundledFonts();
    }

    // Wraps the snippet in a window and returns the item behind the alias, so the snippet must
    // give one item `id: control`. The map fills `handlers` and `holder`, which the snippet then
    // uses by bare name. Null means the window could not be created or the control is not a visual
    // item. The window stays hidden: tests that send real mouse or key events show it themselves.
    QQuickItem *make(const QByteArray &control, const QVariantMap &properties = {}) {
        const QByteArray qml = QByteArrayLiteral("import QtQuick\nimport Pdv\nWindow { width: 400; height: 300\n"
                                                 "    property var handlers: null\n"
                                                 "    property var holder: null\n"
                                                 "    property alias control: control\n")
                               + control + QByteArrayLiteral("\n}\n");
        m_window = m_host.create(qml, properties);
        if (!m_window) return nullptr;
        return m_window->property("control").value<QQuickItem *>();
    }

    // Called as the last step, so that warnings raised by any earlier step count too. ADD_FAILURE
    // does not stop the loop, so all of them are listed in one run.
    void expectNoWarnings() {
        for (const QString &w : m_host.warnings()) ADD_FAILURE() << w.toStdString();
    }

    // Declared before the window because members are destroyed in reverse order: the window has to
    // go while its host still exists.
    test::QmlTestHost m_host;
    std::unique_ptr<QObject> m_window;
};

// For methods without arguments only. A failed ASSERT here leaves this helper but not the test
// that called it, so the checks after the call still run.
void call(QObject *object, const char *method) {
    ASSERT_TRUE(QMetaObject::invokeMethod(object, method));
}

TEST_F(ControlsTest, buttonIgnoresTapsWhileLoadingAndKeepsItsWidth) {
    RecordingReporter reporter;
    FakeHandlers handlers(reporter);
    QQuickItem *button = make(R"(FFButtonWidget { id: control; text: "Imprimir";
                                     action: function() { return handlers.salvar() } })",
                              {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}});
    ASSERT_NE(button, nullptr);
    // Taken while the button is idle, to compare with the width during the action: a button that
    // shrank or grew while loading would shift its neighbours.
    const qreal width = button->width();

    call(button, "run");
    EXPECT_TRUE(button->property("loading").toBool());
    // Nothing has been released yet, so the first action is still waiting and this run must be
    // dropped.
    call(button, "run");
    EXPECT_EQ(handlers.calls, 1);
    EXPECT_EQ(button->width(), width);

    Q_EMIT handlers.released();
    // The end of the action is given a turn of the event loop to reach the button before `loading`
    // is read.
    test::drainEvents();
    EXPECT_FALSE(button->property("loading").toBool());
    EXPECT_TRUE(reporter.messages.isEmpty());
    call(button, "run");
    // Two, not three: the press made during loading was discarded and not kept for later.
    EXPECT_EQ(handlers.calls, 2);
    // Ends the second action as well, so none is left waiting on `handlers` when the test body
    // ends.
    Q_EMIT handlers.released();
    test::drainEvents();
    expectNoWarnings();
}

// The same path as a successful run up to the release, where the wait throws. Loading must clear
// here too, since a button left loading ignores every later press.
TEST_F(ControlsTest, failingActionClearsLoadingAndReachesTheReporter) {
    RecordingReporter reporter;
    FakeHandlers handlers(reporter);
    handlers.fail = true;
    QQuickItem *button = make(R"(FFButtonWidget { id: control; text: "Imprimir";
                                     action: function() { return handlers.salvar() } })",
                              {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}});
    ASSERT_NE(button, nullptr);
    call(button, "run");
    Q_EMIT handlers.released();
    test::drainEvents();
    EXPECT_FALSE(button->property("loading").toBool());
    // The text of the exception arrives unchanged, and exactly once.
    EXPECT_EQ(reporter.messages, QStringList{QStringLiteral("impressora desligada")});
    expectNoWarnings();
}

TEST_F(ControlsTest, actionEndingAfterTheButtonIsGoneIsHarmless) {
    RecordingReporter reporter;
    FakeHandlers handlers(reporter);
    QQuickItem *button = make(R"(FFButtonWidget { id: control; text: "Imprimir";
                                     action: function() { return handlers.salvar() } })",
                              {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}});
    ASSERT_NE(button, nullptr);
    call(button, "run");
    // Destroys the button in the middle of its action. The handlers belong to the test and
    // survive, so the release below ends an action whose button no longer exists.
    m_window.reset();
    test::drainEvents();
    Q_EMIT handlers.released();
    test::drainEvents();
    EXPECT_TRUE(reporter.messages.isEmpty());
    expectNoWarnings();
}

// The same guard as on the text button, but this control shows its state as `busy`, not `loading`.
// Both runs come before the checks, so a single call proves that the second was ignored.
TEST_F(ControlsTest, iconButtonIsBusyUntilItsActionEnds) {
    RecordingReporter reporter;
    FakeHandlers handlers(reporter);
    QQuickItem *button = make(R"(AppIconButton { id: control; iconName: "check";
                                     action: function() { return handlers.salvar() } })",
                              {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}});
    ASSERT_NE(button, nullptr);
    call(button, "run");
    call(button, "run");
    EXPECT_TRUE(button->property("busy").toBool());
    EXPECT_EQ(handlers.calls, 1);
    Q_EMIT handlers.released();
    test::drainEvents();
    EXPECT_FALSE(button->property("busy").toBool());
    expectNoWarnings();
}

// Goes through real mouse events instead of calling `run`, so it also covers the way from a click
// to the action.
TEST_F(ControlsTest, tapRunsTheActionOnce) {
    RecordingReporter reporter;
    FakeHandlers handlers(reporter);
    QQuickItem *button = make(R"(FFButtonWidget { id: control; x: 10; y: 10; text: "Imprimir";
                                     action: function() { return handlers.salvar() } })",
                              {{QStringLiteral("handlers"), QVariant::fromValue<QObject *>(&handlers)}});
    ASSERT_NE(button, nullptr);
    auto *window = button->window();
    window->show();
    // The clicks are sent only once the window is on screen and can take them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Clicks take window coordinates. The button stands at 10, 10, so its own centre has to be
    // mapped: for a width of 100 the x is 10 + 50 = 60.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    // This click lands while the first action is still waiting, so it must not start another.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(handlers.calls, 1);
    Q_EMIT handlers.released();
    test::drainEvents();
    EXPECT_FALSE(button->property("loading").toBool());
    expectNoWarnings();
}

TEST_F(ControlsTest, buttonWithoutActionDoesNotReact) {
    QQuickItem *button = make(R"(FFButtonWidget { id: control; text: "Inerte" })");
    ASSERT_NE(button, nullptr);
    // With no action there is nothing that could end a loading state, so `run` must not enter one.
    call(button, "run");
    EXPECT_FALSE(button->property("loading").toBool());
    EXPECT_FALSE(button->property("iconOnly").toBool());
    expectNoWarnings();
}

// The text is set but has no size to be drawn at, so the button counts as icon-only even though
// `text` is not empty.
TEST_F(ControlsTest, fontSizeZeroWithAnIconIsIconOnly) {
    QQuickItem *button = make(R"(FFButtonWidget { id: control; text: "oculto"; iconName: "check";
        options: FFButtonOptions { textStyle: TextStyleHelper.override(Theme.bodyMedium, {fontSize: 0}) } })");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->property("iconOnly").toBool());
    expectNoWarnings();
}

TEST_F(ControlsTest, dropDownReportsValuesSetByThePageModel) {
    // An invalid QVariant stands for no choice yet, which is why `hasSelection` starts out false.
    FormFieldController holder(QVariant(), nullptr);
    QQuickItem *dropDown = make(R"(AppDropDown { id: control; hintText: "Estado...";
        options: ["SP", "RJ"]; optionLabels: ["São Paulo", "Rio de Janeiro"]; controller: holder })",
                                {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
    ASSERT_NE(dropDown, nullptr);
    // The signal is declared in QML and has no C++ member to point to, so the spy needs its
    // signature as text, argument type included.
    QSignalSpy changed(dropDown, SIGNAL(changed(QVariant)));
    QObject *state = dropDown->property("state").value<QObject *>();
    EXPECT_FALSE(state->property("hasSelection").toBool());

    // A value set from outside is reported like one chosen by hand. Options and labels pair up by
    // position: "RJ" is the second option, so the second label is shown.
    holder.setValue(QStringLiteral("RJ"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0), QStringLiteral("RJ"));
    EXPECT_EQ(state->property("selectedText").toString(), QStringLiteral("Rio de Janeiro"));

    ASSERT_TRUE(QMetaObject::invokeMethod(dropDown, "select", Q_ARG(QString, QStringLiteral("SP"))));
    EXPECT_EQ(holder.value(), QStringLiteral("SP"));
    // One report for each change. The choice writes to the holder and is reported once, not once
    // for the tap and again for the holder's change.
    EXPECT_EQ(changed.count(), 2);
    expectNoWarnings();
}

TEST_F(ControlsTest, searchIgnoresCaseAndIsClearedOnClose) {
    FormFieldController holder(QVariant(), nullptr);
    QQuickItem *dropDown = make(R"(AppDropDown { id: control; isSearchable: true; width: 300; height: 48;
        searchHintText: "Pesquisar..."; options: ["Rio Branco", "Rio de Janeiro", "Recife"]; controller: holder })",
                                {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
    ASSERT_NE(dropDown, nullptr);
    QObject *state = dropDown->property("state").value<QObject *>();
    call(dropDown, "open");
    EXPECT_TRUE(dropDown->property("menuOpen").toBool());
    // "RIO" in capitals keeps the two entries with "Rio" and drops "Recife", so three options
    // become two.
    dropDown->setProperty("searchText", QStringLiteral("RIO"));
    EXPECT_EQ(state->property("visibleOptions").toStringList(),
              (QStringList{QStringLiteral("Rio Branco"), QStringLiteral("Rio de Janeiro")}));
    call(dropDown, "close");
    // Closing may take a transition, so the state is polled for up to two seconds. Only then is
    // the list expected to be whole again, which shows that the filter does not survive into the
    // next opening.
    QTRY_VERIFY_WITH_TIMEOUT(!dropDown->property("menuOpen").toBool(), 2000);
    EXPECT_EQ(state->property("visibleOptions").toStringList().size(), 3);
    expectNoWarnings();
}

// A form's required choice by keyboard alone: Tab from the field before reaches the drop-down with its ring,
// Space opens the menu on the chosen option, Down and Enter choose the next, and the focus is back on it.
TEST_F(ControlsTest, tabReachesTheDropDownAndTheKeysChooseAnOption) {
    // Starts on the first option, so that one Down leads to the second, "Garçom".
    FormFieldController holder(QStringLiteral("Caixa"), nullptr);
    // Here `control` is the column, so the result is not used and the fields are looked up by
    // objectName. The text fields before and after give Tab a place to come from and one to go to.
    make(R"(Column {
        id: control
        TextInput { objectName: "nome"; width: 200; height: 30; activeFocusOnTab: true }
        AppDropDown { objectName: "perfil"; width: 300; height: 48; hintText: "Escolha o Perfil do Usuário"
                      options: ["Caixa", "Garçom", "Gerente"]; controller: holder }
        TextInput { objectName: "email"; width: 200; height: 30; activeFocusOnTab: true }
    })",
         {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    ASSERT_NE(window, nullptr);
    window->show();
    // Being visible is not enough: an item has active focus only in an active window, and without
    // that the focus checks below would fail.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *nome = m_window->findChild<QQuickItem *>(QStringLiteral("nome"));
    auto *perfil = m_window->findChild<QQuickItem *>(QStringLiteral("perfil"));
    ASSERT_NE(perfil, nullptr);
    // Gives Tab a known starting point, the field just before the drop-down.
    nome->forceActiveFocus();

    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(perfil->hasActiveFocus());
    const auto ring = perfil->findChild<QQuickItem *>(QStringLiteral("focusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());

    // The key goes to whatever has the focus, so this also proves that Tab left the drop-down able
    // to take keys.
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(perfil->property("menuOpen").toBool(), 5000);
    // The options take the keys once the menu's opening transition has ended, not when it becomes visible.
    QTRY_VERIFY_WITH_TIMEOUT(window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickListView"), 5000);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(holder.value(), QStringLiteral("Garçom"));
    QTRY_VERIFY_WITH_TIMEOUT(!perfil->property("menuOpen").toBool(), 5000);
    // Focus may come back only after the menu has gone. Pressing Tab before that would send the
    // key to the wrong item.
    QTRY_VERIFY_WITH_TIMEOUT(perfil->hasActiveFocus(), 5000);
    QTest::keyClick(window, Qt::Key_Tab);
    // One more Tab leads straight to the next field, so the drop-down does not hold the focus
    // after a choice.
    EXPECT_TRUE(m_window->findChild<QQuickItem *>(QStringLiteral("email"))->hasActiveFocus());
    expectNoWarnings();
}

// A row that has the keys in a list that clips: its ring lies outside it while the list leaves it room, and
// comes inside the row's top edge while the list is scrolled so that the row stands at the list's own top.
TEST_F(ControlsTest, aFocusedRowsRingComesInsideWhereTheScrolledListLeavesItNoRoom) {
    // Rows are 40 px high and 10 px apart, so row n starts at 50 * n and row 2 at 100. The side
    // margins of 6 px leave room for a ring that reaches 4 px out.
    make(R"(ListView { id: control; x: 20; y: 20; width: 200; height: 200; clip: true; leftMargin: 6; rightMargin: 6
        model: 10; spacing: 10
        delegate: Rectangle { required property int index; objectName: "linha" + index; width: 188; height: 40
                              KeyStop {} } })");
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *list = m_window->property("control").value<QQuickItem *>();
    ASSERT_NE(list, nullptr);
    QQuickItem *linha = nullptr;
    // The list's rows are visual children of its contentItem, so the search walks childItems().
    for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (row->objectName() == u"linha2") linha = row;
    }
    ASSERT_NE(linha, nullptr);
    // The KeyStop is the only child the delegate declares. value(0) gives null on an empty list,
    // where at(0) would not be allowed.
    auto *stop = linha->childItems().value(0);
    ASSERT_NE(stop, nullptr);
    // The Tab reason makes this count as focus moved by keyboard, and the ring is expected to show
    // for it.
    stop->forceActiveFocus(Qt::TabFocusReason);
    const auto ring = stop->findChild<QQuickItem *>(QStringLiteral("focusRing"));
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->isVisible());
    // Where the ring's edges lie from the row's: negative outside it.
    const auto top = [&] { return ring->mapToItem(linha, QPointF(0, 0)).y(); };
    const auto left = [&] { return ring->mapToItem(linha, QPointF(0, 0)).x(); };
    // The list is not scrolled yet, so there are 100 px above the row, far more than the 4 px the
    // ring needs.
    EXPECT_EQ(top(), -4);
    EXPECT_EQ(left(), -4);

    list->setProperty("contentY", 100);   // the row stands at the list's top
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(left(), -4);   // the list's side margin still leaves it room
    // The ring uses what room there is, up to 4 px: at 98 the row stands 100 - 98 = 2 px below the
    // list's top, so the ring reaches 2 px out. At 60 there are 40 px and it gets its full 4.
    list->setProperty("contentY", 98);
    EXPECT_EQ(top(), -2);
    list->setProperty("contentY", 60);
    EXPECT_EQ(top(), -4);
    expectNoWarnings();
}

TEST_F(ControlsTest, multipleChoiceStartsAListOnTheFirstTap) {
    // The holder starts with no list at all, not with an empty one, so the first choice has to
    // create the list before it can add to it.
    FormListFieldController holder(std::nullopt, nullptr);
    QQuickItem *dropDown = make(R"(AppDropDown { id: control; isMultiSelect: true;
        options: ["a", "b"]; optionLabels: ["Alfa", "Beta"]; multiSelectController: holder })",
                                {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
    ASSERT_NE(dropDown, nullptr);
    // Multiple choice has a report of its own, `multiSelectChanged`, apart from the `changed` of a
    // single choice.
    QSignalSpy changed(dropDown, SIGNAL(multiSelectChanged(QVariant)));
    call(dropDown, "open");
    ASSERT_TRUE(QMetaObject::invokeMethod(dropDown, "select", Q_ARG(QString, QStringLiteral("b"))));
    EXPECT_EQ(holder.list(), QStringList{QStringLiteral("b")});
    ASSERT_EQ(changed.count(), 1);
    // The menu stays open after a choice so that more options can be ticked.
    EXPECT_TRUE(dropDown->property("menuOpen").toBool());
    QObject *state = dropDown->property("state").value<QObject *>();
    EXPECT_EQ(state->property("selectedText").toString(), QStringLiteral("Beta"));
    expectNoWarnings();
}

TEST_F(ControlsTest, aMenuOpenedNearTheWindowsBottomStaysInsideIt) {
    FormFieldController holder(QVariant(), nullptr);
    // The control ends at 240 + 48 = 288 in a window 300 high, which leaves 12 px below it. Four
    // options of 48 px need 192, so the menu cannot simply drop down.
    QQuickItem *dropDown = make(R"(AppDropDown { id: control; y: 240; width: 300; height: 48;
        options: ["a", "b", "c", "d"]; controller: holder })",
                                {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
    ASSERT_NE(dropDown, nullptr);
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    call(dropDown, "open");
    QObject *menu = nullptr;
    // A popup is not a visual item, so childItems() would not list it. It is found among the
    // QObject children by class name.
    for (QObject *child : dropDown->children()) {
        if (child->inherits("QQuickPopup")) menu = child;
    }
    ASSERT_NE(menu, nullptr);
    // `opened` turns true only when the opening transition has ended, so position and height are
    // final when they are measured.
    QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), 2000);
    const auto *list = menu->property("contentItem").value<QQuickItem *>();
    const QPointF top = list->mapToScene(QPointF(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + list->height(), window->height());
    EXPECT_EQ(list->height(), 4 * 48);   // every option, none cut off
    expectNoWarnings();
}

// A tap on a control in a modal popup is that control's alone: a passive tap also reached the entry under
// the popup, which then opened another sheet or another screen.
TEST_F(ControlsTest, aTapOnAControlInAModalPopupStaysThere) {
    // One snippet per kind of control that takes taps. Each must contain `id: control`, because
    // the window below aliases it.
    const QByteArray controls[] = {
        R"(AppCheckboxGroup { id: control; width: 200; options: ["Balcão"]; controller: holder })",
        R"(AppRadioButton { id: control; options: ["USB"]; controller: holder })",
        R"(AppDropDown { id: control; width: 200; height: 48; options: ["a"]; controller: holder })",
        R"(FFButtonWidget { id: control; iconName: "check"; action: function () { holder.value = "x" }
               options: FFButtonOptions { textStyle: TextStyleHelper.override(Theme.bodyMedium, {fontSize: 0}) } })",
    };
    for (const QByteArray &control : controls) {
        SCOPED_TRACE(control.toStdString());
        // A fresh holder for each control, so that a value chosen in one pass does not reach the
        // next.
        FormFieldController holder(QVariant(), nullptr);
        // Built by hand because make() has no popup. The rectangle fills the whole window behind a
        // popup of the same size, so a tap that leaks through is counted wherever it lands.
        m_window = m_host.create(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Pdv\n"
                                                   "Window { id: win; width: 400; height: 300; visible: true\n"
                                                   "    property var holder: null\n"
                                                   "    property int beneath: 0\n"
                                                   "    property alias control: control\n"
                                                   "    Rectangle { anchors.fill: parent; TapHandler { onTapped: win.beneath++ } }\n"
                                                   "    Popup { parent: Overlay.overlay; modal: true; visible: true; padding: 0\n"
                                                   "            width: 400; height: 300; contentItem: Item {\n")
                                     + control + QByteArrayLiteral(" } }\n}\n"),
                                 {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
        auto *window = qobject_cast<QQuickWindow *>(m_window.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);   // past the popup's opening
        auto *target = m_window->property("control").value<QQuickItem *>();
        ASSERT_NE(target, nullptr);
        // Ten pixels from the left edge at half height, so that the click falls on the control
        // itself and not on empty space to its right.
        QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(QPointF(10, target->height() / 2)).toPoint());
        QTest::qWait(100);
        // The count starts at zero with each new window, so a single leaked tap is enough to fail,
        // and the trace names the control.
        EXPECT_EQ(m_window->property("beneath").toInt(), 0);
        expectNoWarnings();
    }
}

TEST_F(ControlsTest, radioGroupWithoutOptionsShowsAPlaceholder) {
    FormFieldController holder(QVariant(), nullptr);
    QQuickItem *radio = make(R"(AppRadioButton { id: control; options: []; controller: holder })",
                             {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
    ASSERT_NE(radio, nullptr);
    // An empty option list still gives one entry, the placeholder, which the holder can take as a
    // value like any other option.
    EXPECT_EQ(radio->property("shownOptions").toStringList(), QStringList{QStringLiteral("[Option]")});
    // This control reports a QString where the drop-down reports a QVariant. A signature that does
    // not match exactly leaves the spy invalid.
    QSignalSpy changed(radio, SIGNAL(changed(QString)));
    holder.setValue(QStringLiteral("[Option]"));
    EXPECT_EQ(changed.count(), 1);
    expectNoWarnings();
}

TEST_F(ControlsTest, checkboxGroupReportsItsInitialListOnceUnlessInitialised) {
    // Both starting modes run through the same steps, so the only difference in the counts is the
    // initial report.
    for (const bool initialized : {false, true}) {
        SCOPED_TRACE(initialized);
        FormFieldController holder(QStringList{QStringLiteral("Mesa")}, nullptr);
        QQuickItem *group = make(R"(AppCheckboxGroup { id: control; options: ["Mesa", "Balcão"];
            controller: holder; initialized: )" + QByteArray(initialized ? "true" : "false") + " }",
                                 {{QStringLiteral("holder"), QVariant::fromValue<QObject *>(&holder)}});
        ASSERT_NE(group, nullptr);
        // Attached after the group has been created, so the initial report is caught only because
        // it is sent later from the event loop. The wait gives it time to come, or to show that it
        // does not.
        QSignalSpy changed(group, SIGNAL(changed(QVariant)));
        QTest::qWait(50);
        EXPECT_EQ(changed.count(), initialized ? 0 : 1);

        // Toggling an absent option appends it, so the list keeps the order of the taps. Toggling
        // one that is present removes it and leaves the others alone.
        ASSERT_TRUE(QMetaObject::invokeMethod(group, "toggle", Q_ARG(QString, QStringLiteral("Balcão"))));
        EXPECT_EQ(holder.value().toStringList(), (QStringList{QStringLiteral("Mesa"), QStringLiteral("Balcão")}));
        ASSERT_TRUE(QMetaObject::invokeMethod(group, "toggle", Q_ARG(QString, QStringLiteral("Mesa"))));
        EXPECT_EQ(holder.value().toStringList(), QStringList{QStringLiteral("Balcão")});
        // Two toggles make two reports, plus the initial one when the group was not marked as
        // initialised: 0 + 2 = 2, or 1 + 2 = 3.
        EXPECT_EQ(changed.count(), initialized ? 2 : 3);
        expectNoWarnings();
    }
}

} // namespace
} // namespace pdv

#include "controls_test.moc"
