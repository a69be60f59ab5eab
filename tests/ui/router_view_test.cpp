// The router's pages in a real window: every route, the back action, the password gate and the root view.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/back_press_policy.h"
#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/stack_router.h"
#include "app_kit/qml_action.h"
#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fixed_database_source.h"
#include "infrastructure/services/connectivity_service.h"
#include "app_kit/nav/session_services.h"
#include "pages/home/home_page/home_page_model.h"
#include "pages/onboarding/onboarding_model.h"
#include "infrastructure/services/reachability_checker.h"
#include "fakes/fake_router.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "ui/gate/pin_pass_model.h"
#include "ui/gate/protected_gate.h"
#include "ui/gate/usuario_pdv_reader.h"
#include "ui/guards/route_block_guard.h"
#include "ui/overlays/global_overlay_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"
#include "ui/root_view.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "ui/ui_window.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// Drives the router, the permission gate, the PIN screens and the root view with synthetic keys
// and clicks, then compares the models with the items on screen. The fixture hosts a RootStack in
// a window and attaches a StackRouter to it; its tests navigate, let the stack settle, and read
// the current route, page or recorded notices. Tests that need no stack bring their own window or
// engine. Where a VirtualTime is handed in, delays pass only when a test advances it, while
// transitions and focus run on the real event loop and are polled. QML warnings collected on the
// way become failures.
class RouterViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Style and fonts come before any QML is created: Qt Quick Controls fixes its style when
        // the Controls module is first loaded, so a later choice would not apply.
        test::useMaterialStyle();
        loadBundledFonts();
        m_root = host.create(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Pdv\n"
                                               "ApplicationWindow { width: 800; height: 600; visible: true\n"
                                               "  RootStack { objectName: \"rootStack\"; anchors.fill: parent } }\n"));
        window = qobject_cast<QQuickWindow *>(m_root.get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // window and stack without checking them. TearDown still runs.
        ASSERT_NE(window, nullptr);
        (void)QTest::qWaitForWindowExposed(window);
        // The lookup goes by the objectName in the QML above; the two strings have to change
        // together.
        stack = window->findChild<QQuickItem *>(QStringLiteral("rootStack"));
        ASSERT_NE(stack, nullptr);
        // The router gets a factory for the back-press policy, not a policy. The callbacks capture
        // the fixture and read its members at each press, so a test may set sheets long after this
        // call.
        router->attachView(host.engine(), stack, [this] {
            return new BackPressPolicy(
                time,
                [this](const BackPressNotice &n) {
                    // Each notice is recorded whether or not it is also shown, so tests can check
                    // the texts without a Notifier.
                    notices << n.message;
                    if (sheets) sheets->notifyPassingBack(n.message, n.title, n.kind, n.duration, n.height);
                },
                [this]() -> QCoro::Task<> {
                    // Leaving is only counted; the test process goes on and can check that it
                    // happened exactly once.
                    ++exits;
                    co_return;
                });
        });
    }
    void TearDown() override {
        // A non-fatal failure per warning, so one run lists them all.
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Returns once the stack reports no running transition, or after 15 s. The result is dropped:
    // a stack that never settles shows up in the expectations that follow, not here.
    void settle() const { (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000); }

    // Declared before m_root, and so destroyed after it: the window goes before the host that
    // created it.
    test::QmlTestHost host;
    std::unique_ptr<QObject> m_root;
    QQuickWindow *window = nullptr;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
    VirtualTime time;
    QStringList notices;
    int exits = 0;
    Notifier *sheets = nullptr;   // shows each press's notice on its sheet, as the terminal does
};

// Walks the whole of createRoutes(), so a route added there is loaded here too. The proof that the
// pages are sound lies in TearDown, which fails on whatever they warned about.
TEST_F(RouterViewTest, everyRoutesPageLoadsWithoutWarnings) {
    ASSERT_NE(router->currentPageItem(), nullptr);
    EXPECT_EQ(router->currentPageItem()->objectName(), QStringLiteral("placeholderPage"));

    // These two only fill the parameters the PIN page is opened with; no password is typed in this
    // test, so what they return does not matter.
    const AuthorizeByPassword authorize = [](QString) -> QCoro::Task<UsuarioPdvEntity> {
        co_return UsuarioPdvEntity{};
    };
    const PinPassOnSuccess onSuccess = [](UsuarioPdvEntity, QObject *) -> QCoro::Task<> { co_return; };
    for (const FFRoute &route : createRoutes()) {
        SCOPED_TRACE(route.name.toStdString());
        Router::QueryParameters query;
        NavigationExtra extra;
        // PagamentoInicio gets a query and PinPass its two callbacks. Another route whose page
        // needs parameters would get a branch of its own here.
        if (route.name == QLatin1String("PagamentoInicio")) {
            query.insert(QStringLiteral("tipoVenda"), QStringLiteral("balcao"));
        }
        if (route.name == QLatin1String("PinPass")) {
            extra.emplace(QStringLiteral("onSuccess"), onSuccess);
            extra.emplace(QStringLiteral("authorizeByPassword"), authorize);
        }
        // Replace swaps the current page instead of stacking on it, which is why the depth is
        // still 1 after the whole list.
        router->goNamed(route.name, query, std::move(extra), NavigationMode::Replace);
        EXPECT_EQ(router->currentRouteName(), route.name);
        ASSERT_NE(router->currentPageItem(), nullptr);
        // The page item sits inside a wrapper: the stack's current item is the page's parent, not
        // the page itself.
        EXPECT_EQ(stack->property("currentItem").value<QObject *>(), router->currentPageItem()->parentItem());
    }
    // An unknown path raises nothing; it lands on the route named _initialize.
    router->go(QStringLiteral("/nope"));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("_initialize"));
    settle();
    EXPECT_EQ(stack->property("depth").toInt(), 1);
}

// Pushes the same route three times, once per transition, onto the first page: 1 + 3 = 4 pages.
// One pop leaves 3.
TEST_F(RouterViewTest, requestedTransitionsPlayAndPoppedPagesGo) {
    const TransitionType types[] = {TransitionType::Fade, TransitionType::RightToLeft, TransitionType::BottomToTop};
    for (const TransitionType type : types) {
        router->goNamed(QStringLiteral("Vendas"), {}, {}, NavigationMode::Push, TransitionInfo{true, type, 120ms});
        // The stack is busy as soon as the push returns, so the settle() below waits for the
        // transition and cannot return before it starts.
        EXPECT_TRUE(stack->property("busy").toBool());
        settle();
    }
    EXPECT_EQ(stack->property("depth").toInt(), 4);
    // A QPointer turns null when its object is deleted, so it can tell a destroyed page from one
    // merely taken off the stack.
    QPointer<QQuickItem> top = router->currentPageItem();
    router->safePop();
    settle();
    EXPECT_TRUE(top.isNull());   // released once its transition ended
    EXPECT_EQ(stack->property("depth").toInt(), 3);
}

// A page with a back arrow: Esc presses it. A page without one (the home page): Esc, the back key and the
// mouse's back button count toward leaving, and the page stays.
TEST_F(RouterViewTest, escapeGoesBackFromAPageWithABackArrowAndElseCountsAsAPress) {
    router->goNamed(QStringLiteral("Configurar"));
    settle();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return router->currentLocation() == QLatin1String("/homePage"); }, 15'000))
        << router->currentLocation().toStdString();
    // The location changes before the transition need be over; the next keys are sent only to a
    // settled page.
    settle();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();
    // Three kinds of input share one count. Leaving takes five presses, so they announce 4, 3 and
    // 2 remaining. The policy's clock is the fixture's VirtualTime, which nobody advances here, so
    // no time passes between presses as far as it knows.
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Back);
    QTest::mouseClick(window, Qt::BackButton, {}, QPoint(400, 300));
    test::drainEvents();
    EXPECT_EQ(notices, (QStringList{QStringLiteral("Pressione mais 4 vezes para sair"),
                                    QStringLiteral("Pressione mais 3 vezes para sair"),
                                    QStringLiteral("Pressione mais 2 vezes para sair")}));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/homePage"));   // the page stays
}

// Each notice is on screen when the next key comes (their time doesn't pass here): the keys still count, and
// the fifth leaves as the notices said.
TEST_F(RouterViewTest, fivePressesInARowLeaveWhileTheNoticesTheyShowAreStillOpen) {
    // The Notifier takes an AppRouter, so the fixture's router is wrapped in one that lives only
    // as long as this test.
    AppRouter appRouter;
    appRouter.init(router.get());
    Notifier notifier(host.engine(), appRouter, time);
    // From here each press opens a real sheet, which could swallow the next Esc; that is the case
    // under test.
    sheets = &notifier;
    router->goNamed(QStringLiteral("HomePage"));
    settle();
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(window, Qt::Key_Escape);
        test::drainEvents();
        // Real time, so the sheet gets onto the screen before the next key arrives.
        QTest::qWait(100);
    }
    // Presses 1 to 4 give a notice each and the fifth gives none: it calls the exit callback
    // instead, once.
    EXPECT_EQ(notices.size(), 4) << notices.join(u'|').toStdString();
    EXPECT_EQ(exits, 1);
    // The fixture outlives the local notifier, so the pointer is cleared before the notifier is
    // destroyed.
    sheets = nullptr;
}

// Finds nobody, whatever id is asked for, so the gate's outcome can vary only with the prompter's
// answer.
class NoUsers final : public UsuarioPdvReader {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> findById(QString) override { co_return std::nullopt; }
};

// Stands in for the password dialog and answers at once without any UI. An empty answer means
// nobody was authorised; the page variant does nothing.
class AnsweringPrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer) override { co_return answer; }
    void renderPage(PasswordInputRenderer, PinPassOnSuccess) override {}
    std::optional<UsuarioPdvEntity> answer;
};

// Runs the same widget twice, and the prompter's answer is the only difference: hasPermission
// accepts everyone, so a refusal here means that no user came back.
TEST(ProtectedWidgetView, showsTheContentOnlyOnceLetIn) {
    test::UiWindow ui;
    ASSERT_NE(ui.window, nullptr);
    NoUsers reader;
    for (const bool letIn : {true, false}) {
        SCOPED_TRACE(letIn);
        AnsweringPrompter prompter;
        if (letIn) prompter.answer = UsuarioPdvEntity{.id = QStringLiteral("g1")};
        ProtectedOptions options;
        options.hasPermission = [](const UsuarioPdvEntity &) { return true; };
        ProtectedGate gate(reader, prompter, options, std::nullopt);
        // The gate and the visual parent are passed as initial properties, so the widget has both
        // from its creation. It is declared after the gate and therefore destroyed first, never
        // left pointing at a dead one.
        const auto widget = ui.host.create(
            QByteArrayLiteral("import QtQuick\nimport Pdv\nProtectedWidget {\n"
                              "  content: Component { Rectangle { objectName: \"conteudo\"; color: \"red\" } } }\n"),
            {{QStringLiteral("gate"), QVariant::fromValue<QObject *>(&gate)},
             {QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        ASSERT_NE(widget, nullptr);
        auto *item = qobject_cast<QQuickItem *>(widget.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.status() != ProtectedGate::Status::Checking; }, 15'000));
        // Leaves the event loop some turns after the decision, so that finding no content in the
        // refused case means it was withheld and not merely late.
        QTest::qWait(20);
        EXPECT_EQ(ui.find(QStringLiteral("conteudo")) != nullptr, letIn);
        EXPECT_EQ(ui.find(QStringLiteral("protectedChecking")), nullptr);
        // A refused widget has no implicit size in either direction, so it claims no room in a
        // layout; an admitted one has some.
        EXPECT_EQ(item->implicitWidth() == 0.0 && item->implicitHeight() == 0.0, !letIn);
    }
    for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
}

// Searches the tree of visual children depth first and returns the first visible match, or null.
// isVisible() is false under a hidden ancestor too. A hidden item of the same name does not end
// the search, so a leftover page or closed sheet is not mistaken for the shown one. The item
// passed in must not be null.
QQuickItem *findShown(QQuickItem *item, const QString &name) {
    if (item->objectName() == name && item->isVisible()) return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findShown(child, name)) return found;
    }
    return nullptr;
}

// Clicks the middle of the item in window coordinates. The assertion returns from this helper
// only: for a null item the failure is recorded, nothing is clicked and the calling test goes on.
void clickItem(QQuickWindow *window, QQuickItem *item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// What a PIN dialog test needs around the prompter: a window, a fake router that knows it, a
// virtual clock, and records of the passwords tried and of the answer.
struct PinDialogView {
    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter appRouter;
    VirtualTime time;
    QStringList typed;
    // Two levels: the outer optional is empty while the dialog is still open; once it is set, the
    // inner one holds the user, or nothing if the dialog was closed without one.
    std::optional<std::optional<UsuarioPdvEntity>> outcome;
    // Records every attempt before judging it, so refused PINs are in the list as well. Only 4321
    // passes; anything else throws, which the dialog shows as its error.
    AuthorizeByPassword authorize = [this](QString password) -> QCoro::Task<UsuarioPdvEntity> {
        typed << password;
        if (password != QLatin1String("4321")) throw PermissionError(QStringLiteral("Senha incorreta"));
        co_return UsuarioPdvEntity{.id = QStringLiteral("g7")};
    };

    PinDialogView() {
        fakeRouter.setWindow(ui.window);
        appRouter.init(&fakeRouter);
    }
    // QCoro tasks start at once, so the dialog has been requested when this first returns to the
    // test; outcome is filled in later, when the dialog answers.
    QCoro::Task<> ask(QmlPasswordPrompter &prompter) {
        QCoro::Task<std::optional<UsuarioPdvEntity>> modal = prompter.renderModal({authorize, {}});
        outcome = co_await std::move(modal);
    }
    [[nodiscard]] QQuickItem *find(const char *name) const { return ui.find(QString::fromLatin1(name)); }
    // Works only while the dialog is up: the field is not checked for null.
    [[nodiscard]] QString fieldText() const { return find("pinPassField")->property("text").toString(); }
};

TEST(PinPassModalView, keypadAndKeyboardTypeThePinAFailureClearsItAndAPassClosesWithTheUser) {
    PinDialogView v;
    ASSERT_NE(v.ui.window, nullptr);
    // The dialog's delays run on the virtual clock, so nothing below times out or clears until
    // advance() is called.
    QmlPasswordPrompter prompter(v.ui.host.engine(), v.appRouter, &v.time);
    auto asking = v.ask(prompter);
    ASSERT_NE(v.ui.waitFor("pinKey1"), nullptr);
    QQuickItem *field = v.find("pinPassField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15'000));

    v.ui.tap(v.find("pinKey1"));
    // The pressed colour outlasts the tap and goes back after 60 ms of virtual time.
    EXPECT_EQ(v.find("pinKey1")->property("color").value<QColor>(), QColor(QStringLiteral("#003366")));
    v.time.advance(60ms);
    EXPECT_EQ(v.find("pinKey1")->property("color").value<QColor>(), QColor(QStringLiteral("#EFF2F6")));
    v.ui.tap(v.find("pinKey2"));
    // Keypad and keyboard feed one field: 1 and 2 by tap, 3 and 9 by key, Backspace drops the 9, 0
    // completes 1230, and the 5 finds the field full.
    QTest::keyClick(v.ui.window, Qt::Key_3);
    QTest::keyClick(v.ui.window, Qt::Key_9);
    QTest::keyClick(v.ui.window, Qt::Key_Backspace);
    v.ui.tap(v.find("pinKey0"));
    v.ui.tap(v.find("pinKey5"));   // a fifth press adds nothing
    EXPECT_EQ(v.fieldText(), QStringLiteral("1230"));
    // Positions count from zero, so this is the fourth, filled by the last accepted digit.
    EXPECT_EQ(v.find("pinPosition3")->property("color").value<QColor>(), QColor(QStringLiteral("#530CA3")));

    // A complete PIN goes to the check without any confirm button; after these 300 ms authorize
    // has seen 1230 and refused it.
    v.time.advance(300ms);
    test::drainEvents();
    EXPECT_EQ(v.typed, QStringList{QStringLiteral("1230")});
    EXPECT_EQ(v.ui.textOf("pinPassError"), QStringLiteral("Senha incorreta"));
    EXPECT_EQ(v.find("pinPosition0")->property("color").value<QColor>(), QColor(QStringLiteral("#C34848")));
    EXPECT_TRUE(v.find("pinKey1")->isEnabled());
    EXPECT_FALSE(field->hasActiveFocus());
    v.ui.tapOutside();   // the barrier does not close it
    test::drainEvents();
    EXPECT_FALSE(v.outcome.has_value());
    // The refusal clears in two steps: the digits go now, while the message stays until a new
    // digit is typed.
    v.time.advance(600ms);
    EXPECT_EQ(v.fieldText(), QString());
    EXPECT_EQ(v.ui.textOf("pinPassError"), QStringLiteral("Senha incorreta")) << "kept until the next try";
    // Pictures are taken only when the variable names a folder. The window then keeps the last
    // size for the rest of the test.
    if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            v.ui.window->resize(size);
            test::drainEvents();
            v.ui.window->grabWindow().save(
                QStringLiteral("%1/pin_dialogo_recusa_%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
        }
    }

    // The field gave up the focus at completion and takes it back once cleared: the keyboard types the next
    // try at once, without a tap on the field.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15'000));
    // The first digit of the new try removes the old message. With 3, 2 and 1 it makes 4321, the
    // PIN that passes.
    QTest::keyClick(v.ui.window, Qt::Key_4);
    EXPECT_EQ(v.ui.textOf("pinPassError"), QString());
    for (const Qt::Key key : {Qt::Key_3, Qt::Key_2, Qt::Key_1}) QTest::keyClick(v.ui.window, key);
    v.time.advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.outcome.has_value(); }, 15'000));
    // The outer optional was awaited above; this checks the inner one before it is dereferenced.
    ASSERT_TRUE(v.outcome->has_value());
    EXPECT_EQ((*v.outcome)->id, QStringLiteral("g7"));
    // Closing ends on the real event loop, so it is polled and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.find("pinPassModal") == nullptr; }, 15'000));
    for (const QString &w : v.ui.warnings()) ADD_FAILURE() << w.toStdString();
}

// Closing by the cross still finishes the task: the outcome is set but holds no user, and
// authorize was never called.
TEST(PinPassModalView, theCrossAnswersNothing) {
    PinDialogView v;
    ASSERT_NE(v.ui.window, nullptr);
    QmlPasswordPrompter prompter(v.ui.host.engine(), v.appRouter, &v.time);
    auto asking = v.ask(prompter);
    v.ui.tapNamed("pinPassClose");
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.outcome.has_value(); }, 15'000));
    EXPECT_FALSE(v.outcome->has_value());
    EXPECT_TRUE(v.typed.isEmpty());
    for (const QString &w : v.ui.warnings()) ADD_FAILURE() << w.toStdString();
}

TEST_F(RouterViewTest, escapeClosesTheTopSheetOrDialogBeforeItCountsAsAPress) {
    AppRouter appRouter;
    appRouter.init(router.get());
    // This notifier is not assigned to sheets: the back-press notices are only recorded and open
    // no sheet that a later Esc would close instead.
    Notifier notifier(host.engine(), appRouter, time);
    DialogHost dialogs(host.engine(), appRouter, notifier);
    router->goNamed(QStringLiteral("HomePage"));
    settle();
    // Handles pending events first, then looks for the item among the visible ones; null therefore
    // means closed or hidden.
    const auto shown = [this](const char *name) {
        return test::drainEvents(), findShown(window->contentItem(), QString::fromLatin1(name));
    };

    // A sheet that does not take the keyboard focus: the key still reaches it first.
    notifier.notify(QStringLiteral("Impressora sem papel"), QStringLiteral("Atenção"), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("notifyBanner") != nullptr; }, 15'000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("notifyBanner") == nullptr; }, 15'000));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();

    // A dialog, which holds the keyboard focus.
    auto erro = dialogs.error(QStringLiteral("Falha ao salvar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("okButton") != nullptr; }, 15'000));
    // The button can be visible before the dialog has settled, so it gets some real time before
    // the key is sent.
    QTest::qWait(300);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("okButton") == nullptr; }, 15'000));
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();

    // With nothing open, Esc counts again.
    QTest::qWait(300);
    QTest::keyClick(window, Qt::Key_Escape);
    test::drainEvents();
    // The count starts at 4 remaining, which shows that the two earlier Esc presses were used up
    // by the sheet and the dialog. Had one of them counted, this would read 3.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Pressione mais 4 vezes para sair")});
}

// The PIN page's back arrow answers the keys every page's does, with its field holding the keyboard.
TEST_F(RouterViewTest, thePinPageGoesBackByEscAndAltLeft) {
    const AuthorizeByPassword authorize = [](QString) -> QCoro::Task<UsuarioPdvEntity> { co_return UsuarioPdvEntity{}; };
    const PinPassOnSuccess onSuccess = [](UsuarioPdvEntity, QObject *) -> QCoro::Task<> { co_return; };
    // Two rounds: Esc without a modifier, then Left with Alt. The key is derived from the
    // modifier, so the pair cannot get mixed up.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        const Qt::Key key = modifiers == Qt::AltModifier ? Qt::Key_Left : Qt::Key_Escape;
        SCOPED_TRACE(key == Qt::Key_Left ? "Alt+Left" : "Esc");
        // Both moves use Replace, so the PIN page takes the home page's place and no home page
        // lies beneath it: going back has to navigate there and cannot just pop.
        router->goNamed(QStringLiteral("HomePage"), {}, {}, NavigationMode::Replace);
        router->goNamed(QStringLiteral("PinPass"), {},
                        {{QStringLiteral("onSuccess"), onSuccess}, {QStringLiteral("authorizeByPassword"), authorize}},
                        NavigationMode::Replace);
        settle();
        QQuickItem *field = findShown(router->currentPageItem(), QStringLiteral("pinPassField"));
        ASSERT_NE(field, nullptr);
        // The field must have the keyboard before the key is sent, since the point is that it does
        // not keep these keys for itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15'000));
        QTest::keyClick(window, key, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("HomePage"); }, 15'000))
            << router->currentRouteName().toStdString();
    }
}

TEST_F(RouterViewTest, thePinPageTakesKeypadAndKeyboardAndHandsTheUserOn) {
    int checks = 0;
    QStringList typed;
    const AuthorizeByPassword authorize = [&](QString password) -> QCoro::Task<UsuarioPdvEntity> {
        typed << password;
        // The first check fails whatever was typed and the later ones pass, so the test covers a
        // refusal and a success on the same page.
        if (++checks == 1) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
        co_return UsuarioPdvEntity{.id = QStringLiteral("c1"), .nome = QStringLiteral("Caixa")};
    };
    QString passed;
    const PinPassOnSuccess onSuccess = [&passed](UsuarioPdvEntity user, QObject *) -> QCoro::Task<> {
        passed = user.nome;
        co_return;
    };
    router->goNamed(QStringLiteral("PinPass"), {},
                    {{QStringLiteral("onSuccess"), onSuccess}, {QStringLiteral("authorizeByPassword"), authorize}},
                    NavigationMode::Replace);
    settle();
    QQuickItem *page = router->currentPageItem();
    ASSERT_NE(page, nullptr);
    QQuickItem *field = findShown(page, QStringLiteral("pinPassField"));
    ASSERT_NE(field, nullptr);
    QQuickItem *error = findShown(page, QStringLiteral("pinPassError"));
    ASSERT_NE(error, nullptr);
    // The avatar is drawn whole inside the header band.
    QQuickItem *avatar = findShown(page, QStringLiteral("pinPassAvatar"));
    ASSERT_NE(avatar, nullptr);
    // The band is reached as the avatar's grandparent; another item wrapped around the avatar
    // would make this measure the wrong one.
    QQuickItem *band = avatar->parentItem()->parentItem();
    // Both boxes are mapped to scene coordinates, as they live in different parents and could not
    // be compared otherwise.
    const QRectF avatarBox = avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height()));
    const QRectF bandBox = band->mapRectToScene(QRectF(0, 0, band->width(), band->height()));
    EXPECT_TRUE(bandBox.contains(avatarBox)) << avatarBox.top() << ".." << avatarBox.bottom() << " in " << bandBox.top()
                                             << ".." << bandBox.bottom();
    // The shake keeps the event loop busy through the 500 ms, so what the line showed is recorded.
    QSignalSpy shown(error, SIGNAL(textChanged(QString)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 15'000));
    for (const char *key : {"pinKey1", "pinKey2", "pinKey3"}) clickItem(window, findShown(page, QString::fromLatin1(key)));
    // Three digits by tap and the fourth by key complete 1234. Unlike the dialog tests, nothing
    // advances a clock here: the page's delays run in real time and are polled.
    QTest::keyClick(window, Qt::Key_4);
    QTest::keyClick(window, Qt::Key_5);   // typing stops at four
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("1234"));
    // Two changes are expected: the message appears, then it is cleared. The spy keeps the first
    // even if both happen within one wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 2; }, 15'000));
    EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("Usuário não possui permissão"));
    EXPECT_EQ(error->property("text").toString(), QString());
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("PinPass"));

    // The keypad works at once, whatever the length: five digits, and the check takes all five.
    for (const char *key : {"pinKey9", "pinKey8", "pinKey7", "pinKey6", "pinKey0"}) {
        clickItem(window, findShown(page, QString::fromLatin1(key)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !passed.isEmpty(); }, 15'000));
    EXPECT_EQ(passed, QStringLiteral("Caixa"));
    EXPECT_EQ(typed.last(), QStringLiteral("98760"));

    // onSuccess only stored the name and did not navigate, so the PIN page is still there and its
    // arrow can be tried.
    clickItem(window, findShown(page, QStringLiteral("backButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("HomePage"); }, 15'000));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/homePage?fromLogin=false"));
}

// A connection that is offline for good: the stable value stays false, the change stream is empty
// and a refresh changes nothing.
class OfflineConnectivity final : public Connectivity {
public:
    ValueNotifier<bool> stable{false};
    [[nodiscard]] bool isOnline() const override { return false; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return false; }
};

// Finishes at once without doing anything; services() hands it to each root view.
QCoro::Task<> stayOpen() { co_return; }

// What the app gives a root view, with the engine's warnings collected; the style is chosen before it is made.
struct RootViewSetting {
    RootViewSetting() {
        // The QML modules are compiled into the resources, so the engine needs this path before it
        // loads anything that imports them.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &w) { warnings += w; });
    }
    // The engine and the other non-copyable services are passed by reference, so the setting has
    // to outlive every root view made from it. Each call builds a fresh route list.
    [[nodiscard]] RootView::Services services() {
        return {engine, appRouter, time, notifier, [this]() -> Connectivity & { return connectivity; },
                &stayOpen, createRoutes()};
    }

    // Order matters twice. The notifier is built from the engine, the router and the clock, so
    // they come before it; and the tests unpack these six members by position with structured
    // bindings, so adding or moving one means changing those lines too.
    QQmlApplicationEngine engine;
    QList<QQmlError> warnings;
    AppRouter appRouter;
    VirtualTime time;
    Notifier notifier{engine, appRouter, time};
    OfflineConnectivity connectivity;
};

TEST(RootView, startsOnTheHomePageAndKeepsTheFirstRouter) {
    test::useMaterialStyle();
    RootViewSetting setting;
    auto &[engine, warnings, appRouter, time, notifier, connectivity] = setting;
    RootView first(setting.services());
    first.setUp();
    ASSERT_TRUE(first.show());
    // setUp() has registered this view's router with the app router.
    EXPECT_EQ(&appRouter.instance(), &first.router());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("TOVRA"));
    EXPECT_EQ(appRouter.getCurrentBaseRoute(), QStringLiteral("/"));
    // No screens were provided, so the home route has the general RoutePageModel, which carries
    // only the page's name.
    auto *page = qobject_cast<RoutePageModel *>(first.router().currentPageModel());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageName(), QStringLiteral("HomePageWidget"));
    ASSERT_NE(first.router().currentPageItem(), nullptr);
    EXPECT_EQ(&appRouter.context(), window);

    // A second view over the same app router finds one already registered and leaves it in place,
    // so code that holds the first router keeps working.
    RootView rebuilt(setting.services());
    rebuilt.setUp();
    EXPECT_EQ(&appRouter.instance(), &first.router());
    for (const QQmlError &w : warnings) ADD_FAILURE() << w.toString().toStdString();
}

// Counts the call and reports a missing token, the result that sends the home page on to
// onboarding.
QCoro::Task<EnsureValidSessionResult> noStoredToken(int *validations) {
    ++*validations;
    co_return EnsureValidSessionResult::error(EnsureValidSessionFailureStep::missingToken,
                                              QStringLiteral("Token não encontrado"), true);
}

QCoro::Task<AppInfo> someVersion() { co_return AppInfo{QStringLiteral("1.2.3"), QStringLiteral("1")}; }

// As the app starts: the screens are provided before the root view builds its router, so "/" is the real
// home page, whose validation sends a machine without a session to onboarding. A machine that keeps no token
// goes there first: the home page, which could only find the empty token and hand over, is never built.
TEST(RootView, aMachineWithoutASessionEndsOnOnboardingAndBuildsTheHomePageOnlyWhenItMayHaveOne) {
    struct Case {
        const char *name;
        // May be an empty function, which stands for a machine that cannot tell whether it holds a
        // token; the home page is then built and its validation decides.
        std::function<bool()> hasStoredToken;
        bool homeFirst;
    };
    const std::vector<Case> cases{
        {"sem como saber se há token", {}, true},
        {"com um token guardado", [] { return true; }, true},
        {"sem token guardado", [] { return false; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::useMaterialStyle();
        RootViewSetting setting;
        auto &[engine, warnings, appRouter, time, notifier, connectivity] = setting;
        int validations = 0;
        auto session = std::make_shared<SessionServices>();
        session->ensureValidSession = [&validations] { return noStoredToken(&validations); };
        session->appInfo = &someVersion;
        session->storedUsername = [] { return QString(); };
        session->hasStoredToken = c.hasStoredToken;
        session->warn = [](const QString &) {};
        RootView view(setting.services());
        view.provideScreens(time, std::make_shared<test::FixedDatabaseSource>(), session);
        view.setUp();
        // Checked before show() because setUp() already builds the first page; later the home page
        // may have handed over.
        EXPECT_EQ(qobject_cast<HomePageModel *>(view.router().currentPageModel()) != nullptr, c.homeFirst)
            << "a primeira página construída";
        ASSERT_TRUE(view.show());
        // All three cases end on onboarding; they differ only in the way there, and going through
        // the home page involves an asynchronous validation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.router().currentRouteName() == QLatin1String("Onboarding"); },
                                    15'000));
        // The home page validates exactly once. Where it is never built, nothing validates at all.
        EXPECT_EQ(validations, c.homeFirst ? 1 : 0);
        EXPECT_NE(qobject_cast<OnboardingModel *>(view.router().currentPageModel()), nullptr);
        EXPECT_NE(view.router().currentPageItem(), nullptr);
        for (const QQmlError &w : warnings) ADD_FAILURE() << w.toString().toStdString();
    }
}

class SilentReporter final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &) override {}
};

// Walks through the preconditions of init in order: no router, then a router without connectivity,
// then both.
TEST(RouteBlockGuard, needsTheRouterAndTheConnectivityService) {
    QQmlEngine engine;
    AppRouter appRouter;
    SilentReporter reporter;
    OfflineConnectivity connectivity;
    const std::function<Connectivity &()> ready = [&connectivity]() -> Connectivity & { return connectivity; };
    const std::function<Connectivity &()> notYet = []() -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    };
    // The overlay gets the working getter, so a failure below can come only from what init itself
    // is given.
    GlobalOverlayService overlay(engine, appRouter, reporter, ready);
    try {
        RouteBlockGuard::init(appRouter, ready, overlay);
        // Reached only if init did not throw; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no router, no failure";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo"));
    }
    test::FakeRouter router;
    appRouter.init(&router);
    try {
        // With the router in place init gets as far as asking for the connectivity, and the
        // getter's own exception comes out unchanged.
        RouteBlockGuard::init(appRouter, notYet, overlay);
        ADD_FAILURE() << "no connectivity service, no failure";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConnectivityService is not initialized"));
    }
    // The two failed attempts leave nothing behind that would stop a proper one.
    EXPECT_NO_THROW(RouteBlockGuard::init(appRouter, ready, overlay));
}

// The terminal's preferences with table sharing as the test sets it.
class SharingPreferences final : public ConfiguracoesRepositoryContract {
public:
    explicit SharingPreferences(bool sharing) : m_sharing(sharing) {}
    QCoro::Task<TerminalEntity> getTerminal() override {
        TerminalEntity terminal;
        terminal.id = QStringLiteral("t1");
        co_return terminal;
    }
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override {
        // Each listener gets one value while it subscribes, and no more after that. The flag is
        // captured by value, so the stream does not depend on this object staying alive.
        return Stream<PreferenciasTerminalEntity>([sharing = m_sharing](Stream<PreferenciasTerminalEntity>::Listener l) {
            PreferenciasTerminalEntity preferencias;
            preferencias.compartilharMesas = sharing;
            l(preferencias);
            return Subscription();
        });
    }

private:
    bool m_sharing;
};

// Covers both ways of learning about the network: answer is what a direct question returns,
// report() pushes a change to the listeners.
class GuardChecker final : public ReachabilityChecker {
public:
    bool answer = true;
    QCoro::Task<bool> hasInternetAccess() override { co_return answer; }
    Stream<bool> onStatusChange() override { return m_status.stream(); }
    void report(bool connected) { m_status.add(connected); }

private:
    // Synchronous delivery: when report() returns, the listeners have been told, so a test can
    // advance the clock right away.
    StreamController<bool> m_status{Delivery::Sync};
};

// One guard over the fixture's router: its own holder, offline notice and connectivity service.
struct GuardRig {
    QQmlEngine &engine;
    Router &router;
    // Members are built in this order: the checker and the clock before the service that uses
    // them, the router, reporter and getter before the overlay.
    std::shared_ptr<GuardChecker> checker = std::make_shared<GuardChecker>();
    std::shared_ptr<VirtualTime> net = std::make_shared<VirtualTime>();
    ConnectivityService connectivity{checker, net};
    std::function<Connectivity &()> getConnectivity = [this]() -> Connectivity & { return connectivity; };
    AppRouter appRouter;
    SilentReporter reporter;
    GlobalOverlayService overlay{engine, appRouter, reporter, getConnectivity};

    GuardRig(QQmlEngine &e, Router &r, bool online, std::optional<bool> sharing) : engine(e), router(r) {
        appRouter.init(&router);
        // The answer has to be set before initialize(), which asks for the starting state.
        checker->answer = online;
        test::runTask(connectivity.initialize());
        // The terminal context is global, so whatever an earlier case loaded is dropped first.
        // Without a sharing value it stays unloaded, which is a case of its own.
        TovraAppState::markNotLoaded();
        if (sharing) {
            test::runTask(TovraAppState::init(std::make_shared<SharingPreferences>(*sharing),
                                              std::make_shared<test::EmpresaFixa>(), test::windows));
        }
    }
    ~GuardRig() {
        connectivity.dispose();
        // Leaves the global context unloaded for the next test, whatever this one loaded.
        TovraAppState::markNotLoaded();
    }
    [[nodiscard]] bool shown() const { return overlay.offlineEntry() != nullptr; }
};

// One row: the starting conditions, the route navigated to, and whether the offline notice is up
// before and after that navigation.
struct RouteGuardCase {
    const char *name;
    const char *route;
    bool online;
    std::optional<bool> sharing;   // none: the terminal context is not loaded
    bool shownBefore;
    bool shownAfter;
};

// With the context loaded, the notice ends up shown only if the route is the table sale, the
// terminal is offline and sharing is on; otherwise it is hidden, even if it was up. With the
// context not loaded the guard leaves it as it was, which the last two rows check from both sides.
TEST_F(RouterViewTest, theGuardCoversTheTableSaleOnlyOfflineWithSharingOnAndLoaded) {
    const std::vector<RouteGuardCase> cases = {
        {"mesa, offline, compartilhando", "/vendaMesa", false, true, false, true},
        {"mesa com query, offline, compartilhando", "/vendaMesa?mesaId=3", false, true, false, true},
        {"mesa, online, compartilhando", "/vendaMesa", true, true, true, false},
        {"mesa, offline, sem compartilhar", "/vendaMesa", false, false, true, false},
        {"lista de mesas, offline, compartilhando", "/abrirMesas", false, true, true, false},
        {"contexto não carregado: continua oculto", "/vendaMesa", false, std::nullopt, false, false},
        {"contexto não carregado: continua visível", "/abrirMesas", true, std::nullopt, true, true},
    };
    for (const RouteGuardCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case from a neutral page, before the guard exists, so the only navigation
        // the guard sees is the one under test.
        router->go(QStringLiteral("/configurar"));
        GuardRig rig(host.engine(), *router, c.online, c.sharing);
        RouteBlockGuard::init(rig.appRouter, rig.getConnectivity, rig.overlay);
        // Forces the notice up by hand, so that the rows ending in hidden prove that the guard
        // removed it.
        if (c.shownBefore) rig.overlay.showOffline();
        EXPECT_EQ(rig.shown(), c.shownBefore);   // nothing is decided at start
        router->go(QString::fromLatin1(c.route));
        test::drainEvents();
        EXPECT_EQ(rig.shown(), c.shownAfter);
        // Takes the notice down before the rig goes out of scope, so no case leaves one open for
        // the next.
        rig.overlay.hideOffline();
    }
}

TEST_F(RouterViewTest, onTheTableSaleTheNoticeFollowsTheStableConnectivityAndLeavingTheScreenHidesIt) {
    GuardRig rig(host.engine(), *router, true, true);
    RouteBlockGuard::init(rig.appRouter, rig.getConnectivity, rig.overlay);
    router->go(QStringLiteral("/vendaMesa"));
    EXPECT_FALSE(rig.shown());

    // A loss counts only after 1200 ms without the connection: at 1199 ms nothing shows, one more
    // brings the notice up.
    rig.checker->report(false);
    rig.net->advance(1199ms);
    EXPECT_FALSE(rig.shown());
    rig.net->advance(1ms);
    EXPECT_TRUE(rig.shown());

    // Recovery is believed sooner, after 600 ms: the notice is still up at 599 and gone one
    // millisecond later.
    rig.checker->report(true);
    rig.net->advance(599ms);
    EXPECT_TRUE(rig.shown());
    rig.net->advance(1ms);
    EXPECT_FALSE(rig.shown());

    rig.checker->report(false);
    rig.net->advance(1200ms);
    ASSERT_TRUE(rig.shown());
    // The connection is still down here, so it is leaving the table sale alone that hides the
    // notice, and it does so within the call, with no events handled in between.
    router->go(QStringLiteral("/abrirMesas"));
    EXPECT_FALSE(rig.shown());
}

} // namespace
} // namespace pdv
