// The notification sheet, the offline notice and the loading layer over a real window.
#include "app_kit/app_router.h"
#include "app_kit/page_model.h"
#include "core/shared/application/connectivity.h"
#include "fakes/fake_router.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "ui/overlays/global_overlay_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"
#include "ui/theme/mdi_font.h"
#include "ui/ui_window.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using schema::TiposDeNotificacao;

// Keeps the messages in order of arrival, so a test can check both their text and that no further
// one came.
class RecordingReporter : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &message) override { messages << message; }
    QStringList messages;
};

// A page that records being left from outside, and when: before the navigation away from it or after.
class CoveredPage final : public PageModel {
public:
    explicit CoveredPage(const test::FakeRouter &router) : m_router(router) {}
    // Stores how many replacements the router had seen at the moment of the call: 0 means the page
    // was told before the first navigation, 1 that it was told after it.
    void leftFromOutside() override { navigationsWhenLeft << int(m_router.replaced.size()); }
    QList<int> navigationsWhenLeft;

private:
    // Held by reference and read at each call, so the router must outlive the page.
    const test::FakeRouter &m_router;
};

// A connection that stays offline: the state never changes by itself, and the only thing a test
// can observe is how often a refresh was asked for.
class CountingConnectivity final : public Connectivity {
public:
    ValueNotifier<bool> stable{false};
    int refreshes = 0;
    [[nodiscard]] bool isOnline() const override { return false; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override {
        // Counted before the answer, and the answer is still "offline", so a test sees that the
        // retry arrived without the connection coming back.
        ++refreshes;
        co_return false;
    }
};

TEST(NotifyComponent, colourAndTitleFollowTheKind) {
    EXPECT_EQ(notifyColor(TiposDeNotificacao::success), QColor(QStringLiteral("#E7F4E8")));
    EXPECT_EQ(notifyColor(TiposDeNotificacao::info), QColor(QStringLiteral("#EAF2FF")));
    EXPECT_EQ(notifyColor(TiposDeNotificacao::warn), QColor(QStringLiteral("#FFF4E4")));
    EXPECT_EQ(notifyColor(TiposDeNotificacao::error), QColor(QStringLiteral("#FFE2E5")));
    // No kind has a colour of its own here, not the one of `info`, although the two share a badge
    // in the next test.
    EXPECT_EQ(notifyColor(std::nullopt), QColor(QStringLiteral("#003366")));
    // An empty title is replaced by the connection text; a given one passes through unchanged.
    EXPECT_EQ(notifyTitle({}), QStringLiteral("Erro de conexão agora você precisa verificar sua conexão"));
    EXPECT_EQ(notifyTitle(QStringLiteral("Atenção")), QStringLiteral("Atenção"));
}

// `glyph` is the icon's name, not its character; the test looks the character up in the icon font.
struct BadgeCase {
    std::optional<TiposDeNotificacao> kind;
    const char *color;
    const char *glyph;
};

TEST(NotifyComponent, theBadgeFollowsTheKind) {
    // `warn` and `error` share a glyph and differ only in colour, while a missing kind takes the
    // whole badge of `info`.
    const std::vector<BadgeCase> cases = {
        {TiposDeNotificacao::success, "#3AC0A0", "check-bold"},
        {TiposDeNotificacao::info, "#006FFD", "information-variant"},
        {TiposDeNotificacao::warn, "#FFB37C", "exclamation-thick"},
        {TiposDeNotificacao::error, "#FF616D", "exclamation-thick"},
        {std::nullopt, "#006FFD", "information-variant"},
    };
    for (const BadgeCase &c : cases) {
        const NotifyBadge badge = notifyBadge(c.kind);
        EXPECT_EQ(badge.color, QColor(QString::fromLatin1(c.color))) << c.color;
        EXPECT_EQ(badge.glyph, QString::fromLatin1(c.glyph));
        // A name the font class does not know would leave the badge blank, so each name must also
        // resolve to a character.
        EXPECT_FALSE(MdiFont::glyph(badge.glyph).isEmpty()) << c.glyph;
    }
}

// The router is left without a window until `showWindow`, which lets a test begin in the state
// before the application has one. The services are built inside each test, so they are gone before
// the engine, router and clock they were given.
class OverlaysTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ui.window, nullptr); }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // The window is set before `init`; the test of a request made too early does these two steps
    // in the other order, on purpose.
    void showWindow() {
        fakeRouter.setWindow(ui.window);
        router.init(&fakeRouter);
    }

    test::UiWindow ui;
    test::FakeRouter fakeRouter;
    AppRouter router;
    RecordingReporter reporter;
    // Sheet times run on this clock and move only through `advance`; animations still need real
    // waiting.
    VirtualTime time;
};

TEST_F(OverlaysTest, sheetIs130HighUnlessToldAndClosesItselfAfterItsTime) {
    showWindow();
    Notifier notifier(ui.host.engine(), router, time);
    notifier.notify(QStringLiteral("Pedido enviado"), QStringLiteral("Sucesso"), TiposDeNotificacao::success);
    // The pointer clears itself when the item is destroyed, so `isNull` later proves that the
    // banner is gone and not merely hidden.
    QPointer<QQuickItem> banner = ui.find(QStringLiteral("notifyBanner"));
    ASSERT_NE(banner, nullptr);
    // The height is polled, since it need not be final right after the call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner->height() == 130.0; }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("notifyTitle"))->property("text").toString(), QStringLiteral("Sucesso"));

    // One millisecond short of the default 4000: the real wait gives a banner that closes too
    // early the chance to do so before the check.
    time.advance(std::chrono::milliseconds(3999));
    QTest::qWait(50);
    EXPECT_FALSE(banner.isNull());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner.isNull(); }, 15'000));

    // Both defaults are overridden here, 600 ms for the time and 160 for the height; the empty
    // title falls back to the connection text.
    notifier.notify(QStringLiteral("Sem papel"), {}, TiposDeNotificacao::warn, std::chrono::milliseconds(600), 160);
    QPointer<QQuickItem> tall = ui.find(QStringLiteral("notifyBanner"));
    ASSERT_NE(tall, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tall->height() == 160.0; }, 15'000));
    time.advance(std::chrono::milliseconds(600));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tall.isNull(); }, 15'000));
}

TEST_F(OverlaysTest, theBannerIsNinetyPercentWideUpTo800AndItsCrossClosesTheAwaitedSheet) {
    showWindow();
    Notifier notifier(ui.host.engine(), router, time);
    // This variant gives a task that ends when the sheet closes. It is held while the test looks
    // at the open sheet and taps its cross.
    auto shown = notifier.notifyUntilClosed(QStringLiteral("Sem papel"), {}, TiposDeNotificacao::warn);
    QQuickItem *box = ui.find(QStringLiteral("notifyBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), 720.0);   // 90 % of the 800-wide window
    EXPECT_EQ(ui.find(QStringLiteral("notifyTitle"))->property("text").toString(),
              QStringLiteral("Erro de conexão agora você precisa verificar sua conexão"));
    EXPECT_EQ(ui.find(QStringLiteral("notifyBadge"))->property("color").value<QColor>(), QColor(QStringLiteral("#FFB37C")));
    ui.window->resize(1200, 600);
    // 90 % of 1200 would be 1080, so the limit of 800 decides. The same item is measured again,
    // which shows that the width follows a resize while the sheet is open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->width() == 800.0; }, 15'000));
    QTest::qWait(250);   // past the slide in
    ui.tap(ui.find(QStringLiteral("notifyClose")));
    // Returns only once the sheet has closed, so the banner can be looked up right after it
    // without polling.
    test::runTask(std::move(shown));
    EXPECT_EQ(ui.find(QStringLiteral("notifyBanner")), nullptr);
    time.advance(Notifier::defaultDuration);   // its late timer finds nothing to close
}

TEST_F(OverlaysTest, whenItsTimeRunsOutTheBannerClosesItsOwnSheetNotADialogAboveIt) {
    showWindow();
    Notifier notifier(ui.host.engine(), router, time);
    DialogHost dialogs(ui.host.engine(), router, reporter);
    auto shown = notifier.notifyUntilClosed(QStringLiteral("Pedido enviado"), QStringLiteral("Sucesso"),
                                            TiposDeNotificacao::success);
    // Opened after the sheet, so it lies on top. Closing whatever is topmost when the time runs
    // out would take this question away unanswered.
    auto asked = dialogs.confirm(QStringLiteral("Imprimir de novo?"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("confirmButton")) != nullptr; }, 15'000));
    // Only the sheet's task may end here; the question's task is still pending.
    time.advance(Notifier::defaultDuration);
    test::runTask(std::move(shown));
    EXPECT_EQ(ui.find(QStringLiteral("notifyBanner")), nullptr);
    QQuickItem *confirm = ui.find(QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr);
    // Lets the dialog's opening finish before the tap, since the wait above ends as soon as the
    // button exists.
    QTest::qWait(350);
    ui.tap(confirm);
    // The answer `true` shows that the dialog was not just still visible but still connected to
    // its caller.
    EXPECT_EQ(test::runTask(std::move(asked)), true);
}

TEST_F(OverlaysTest, theErrorSheetIsTheReporterOfFailedActions) {
    showWindow();
    Notifier notifier(ui.host.engine(), router, time);
    // Called through the base type, as code that knows only the reporter would do it. The
    // interface carries just a message, so the title "Erro" has to come from the notifier.
    ActionFailureReporter &asReporter = notifier;
    asReporter.reportActionFailure(QStringLiteral("Impressora desligada"));
    QQuickItem *message = ui.find(QStringLiteral("notifyMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Impressora desligada"));
    EXPECT_EQ(ui.find(QStringLiteral("notifyTitle"))->property("text").toString(), QStringLiteral("Erro"));
}

TEST_F(OverlaysTest, offlineNoticeIsShownOnceAndHiddenAgain) {
    showWindow();
    // The service gets a function for the connectivity, not the object. This one throws, and
    // showing and hiding the notice must work all the same.
    GlobalOverlayService overlays(ui.host.engine(), router, reporter, [] () -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    });
    overlays.showOffline();
    QPointer<QQuickItem> first = overlays.offlineEntry();
    ASSERT_NE(first, nullptr);
    // A second request while the notice is up must keep the same item, or two would lie over each
    // other and one hide would not clear both.
    overlays.showOffline();
    EXPECT_EQ(overlays.offlineEntry(), first.data());
    EXPECT_EQ(ui.find(QStringLiteral("offlineNotice")) != nullptr, true);

    overlays.hideOffline();
    // The entry is cleared and the item leaves the tree at once, although its destruction comes
    // later through the event loop.
    EXPECT_EQ(overlays.offlineEntry(), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("offlineNotice")), nullptr);
    // Asked for again before the first item is destroyed, so the new notice must not depend on
    // that deletion, nor be taken down by it.
    overlays.showOffline();
    EXPECT_NE(overlays.offlineEntry(), nullptr);
    // Deferred deletions wait for the event loop; this forces them, so the first item's end can be
    // checked here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(OverlaysTest, aRequestBeforeTheWindowWaitsForIt) {
    GlobalOverlayService overlays(ui.host.engine(), router, reporter, [] () -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    });
    // Asked twice with no router ready: the request is remembered as pending, and no item is made.
    overlays.showOffline();
    overlays.showOffline();
    EXPECT_TRUE(overlays.retryPending());
    EXPECT_EQ(overlays.offlineEntry(), nullptr);

    // The first of two stages. An initialized router without a window is not enough, so the
    // request has to stay pending through another round of events.
    router.init(&fakeRouter);   // a router, still without its window
    test::drainEvents();
    EXPECT_EQ(overlays.offlineEntry(), nullptr);
    EXPECT_TRUE(overlays.retryPending());

    // Nothing is asked of the service again: the pending request must notice the window by itself
    // while the events are drained.
    fakeRouter.setWindow(ui.window);
    test::drainEvents();
    EXPECT_FALSE(overlays.retryPending());
    ASSERT_NE(overlays.offlineEntry(), nullptr);
    int notices = 0;
    // Each comparison adds 0 or 1, so a sum of 1 means that the entry is a direct child of the
    // router's overlay.
    for (QQuickItem *item : router.overlayOrNull()->childItems()) notices += item == overlays.offlineEntry();
    EXPECT_EQ(notices, 1);
}

TEST_F(OverlaysTest, retryAsksTheConnectivityServiceOrReportsItMissing) {
    showWindow();
    CountingConnectivity connectivity;
    // Captured by reference and read at each call, so the connectivity can appear after the
    // service was built.
    bool published = false;
    GlobalOverlayService overlays(ui.host.engine(), router, reporter, [&]() -> Connectivity & {
        if (!published) throw StateError(QStringLiteral("ConnectivityService is not initialized"));
        return connectivity;
    });
    overlays.showOffline();
    QQuickItem *retry = ui.find(QStringLiteral("retryButton"));
    ASSERT_NE(retry, nullptr);
    ui.tap(retry);
    // The provider's exception must not escape from the tap: its text arrives at the reporter, and
    // arrives once. It also shows that the provider was not reported as missing before the tap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reporter.messages.isEmpty(); }, 15'000));
    EXPECT_EQ(reporter.messages, QStringList{QStringLiteral("ConnectivityService is not initialized")});
    EXPECT_NE(overlays.offlineEntry(), nullptr);   // the notice stays, usable again

    published = true;
    // The same button is pressed again, so the first failure must not have left it disabled.
    ui.tap(retry);
    EXPECT_TRUE(QTest::qWaitFor([&] { return connectivity.refreshes == 1; }, 15'000));
    // Still the one message of the first tap: the refresh that answered "offline" is not reported
    // as a failure.
    EXPECT_EQ(reporter.messages.size(), 1);
}

TEST_F(OverlaysTest, sairGoesHomeAndRemovesTheNotice) {
    showWindow();
    GlobalOverlayService overlays(ui.host.engine(), router, reporter, [] () -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    });
    overlays.showOffline();
    QQuickItem *sair = ui.find(QStringLiteral("exitButton"));
    ASSERT_NE(sair, nullptr);
    ui.tap(sair);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlays.offlineEntry() == nullptr; }, 15'000));
    // Exactly one replacement, so the tap does not navigate twice.
    ASSERT_EQ(fakeRouter.replaced.size(), 1u);
    EXPECT_EQ(fakeRouter.replaced[0].name, QStringLiteral("HomePage"));
    EXPECT_EQ(fakeRouter.replaced[0].query.value(QStringLiteral("fromLogin")), QStringLiteral("false"));
    // The provider throws if it is asked, so an empty list also shows that leaving reported no
    // missing connectivity.
    EXPECT_TRUE(reporter.messages.isEmpty());
}

// "Sair" takes the operator from the covered page without the page's own way out: the page is told first,
// so that what only it holds (a table's lock) is released.
TEST_F(OverlaysTest, sairTellsTheCoveredPageItIsLeftBeforeGoingHome) {
    showWindow();
    CoveredPage page(fakeRouter);
    // The router only points at this page, a local of the test, as the page showing under the
    // notice.
    fakeRouter.pageModel = &page;
    GlobalOverlayService overlays(ui.host.engine(), router, reporter, [] () -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    });
    overlays.showOffline();
    QQuickItem *sair = ui.find(QStringLiteral("exitButton"));
    ASSERT_NE(sair, nullptr);
    ui.tap(sair);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlays.offlineEntry() == nullptr; }, 15'000));
    // One entry, so the page was told once, and its value 0 says that no replacement had happened
    // yet. Told after the navigation, it would hold 1.
    EXPECT_EQ(page.navigationsWhenLeft, QList<int>{0});
    ASSERT_EQ(fakeRouter.replaced.size(), 1u);
    EXPECT_EQ(fakeRouter.replaced[0].name, QStringLiteral("HomePage"));
}

TEST_F(OverlaysTest, sairWithoutARouterFailsWithTheRouterError) {
    // `showWindow` is left out, so the router was never initialized.
    GlobalOverlayService overlays(ui.host.engine(), router, reporter, [] () -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    });
    try {
        // Called directly: without a window there is no notice and so no button to tap.
        overlays.onDismiss();
        // Reached only if nothing was thrown; without it the test would pass in silence.
        ADD_FAILURE() << "no error";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo"));
    }
}

TEST_F(OverlaysTest, loadingLayerSwallowsTapsAndShowsItsMessageOnlyWhenGiven) {
    // A window of its own, because the test needs content under the layer: the mouse area fills
    // the wrapper and counts the taps that get through.
    auto wrapper = ui.host.create(QByteArrayLiteral(R"(import QtQuick
import Pdv
Window {
    id: win
    width: 400; height: 300; visible: true
    property alias wrapper: wrapper
    property int taps: 0
    LoadingWrapper {
        id: wrapper
        anchors.fill: parent
        isLoading: true
        MouseArea { anchors.fill: parent; onClicked: win.taps += 1 }
    }
})"));
    ASSERT_NE(wrapper, nullptr);
    auto *window = qobject_cast<QQuickWindow *>(wrapper.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QObject *loading = wrapper->property("wrapper").value<QObject *>();

    // The middle of the 400 x 300 window, which lies over the mouse area, so a tap the layer let
    // through would be counted.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(wrapper->property("taps").toInt(), 0);
    QQuickItem *message = loading->findChild<QQuickItem *>(QStringLiteral("loadingMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isVisible());
    loading->setProperty("message", QStringLiteral("Carregando mesas..."));
    EXPECT_TRUE(message->isVisible());

    auto *animation = loading->findChild<QQuickItem *>(QStringLiteral("loadingAnimation"));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation->property("status").toInt() == 1; }, 15'000));   // Image.Ready
    // More than one frame means that a moving picture was loaded, not a still one.
    EXPECT_GT(animation->property("frameCount").toInt(), 1);

    loading->setProperty("isLoading", false);
    // The same point as before now counts, which shows that the earlier 0 was the layer's doing
    // and not a tap that missed.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(wrapper->property("taps").toInt(), 1);
}

// A dialog that opens while the page loads takes the keyboard; once the page is done and the dialog closed,
// the hidden layer must not hold the keyboard, or every later key (the next dialog's Esc) ends on it.
TEST_F(OverlaysTest, aDialogOpenedDuringLoadingLeavesNoKeyboardOnTheHiddenLayer) {
    auto wrapper = ui.host.create(QByteArrayLiteral(R"(import QtQuick
import QtQuick.Controls
import Pdv
Window {
    width: 400; height: 300; visible: true
    property alias wrapper: wrapper
    property alias dialogo: dialogo
    LoadingWrapper {
        id: wrapper
        anchors.fill: parent
        isLoading: false
        TextInput { objectName: "campo"; width: 200; height: 30; focus: true }
    }
    Popup { id: dialogo; focus: true; modal: true; width: 100; height: 100; closePolicy: Popup.CloseOnEscape }
})"));
    ASSERT_NE(wrapper, nullptr);
    auto *window = qobject_cast<QQuickWindow *>(wrapper.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Keys and the active focus item depend on the window being active, so the test stops here if
    // it cannot become so.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QObject *loading = wrapper->property("wrapper").value<QObject *>();
    QObject *dialogo = wrapper->property("dialogo").value<QObject *>();
    QQuickItem *layer = loading->findChild<QQuickItem *>(QStringLiteral("loadingLayer"));
    ASSERT_NE(layer, nullptr);

    loading->setProperty("isLoading", true);
    // The starting point of the case: when loading begins, the layer takes the keyboard from the
    // text field.
    ASSERT_EQ(window->activeFocusItem(), layer);
    QMetaObject::invokeMethod(dialogo, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->property("opened").toBool(); }, 15'000));
    // The order matters: loading ends while the dialog is still open, so by the time the dialog
    // gives the keyboard back, the layer that had it before is hidden.
    loading->setProperty("isLoading", false);
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogo->property("visible").toBool(); }, 15'000));
    EXPECT_NE(window->activeFocusItem(), layer);

    // Loading again under an open dialog leaves the dialog its Esc.
    QMetaObject::invokeMethod(dialogo, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->property("opened").toBool(); }, 15'000));
    // The reverse order of the first half: the dialog has the keyboard when loading begins. If the
    // layer took it, Esc would end there and the dialog would stay open.
    loading->setProperty("isLoading", true);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogo->property("visible").toBool(); }, 15'000));
}

} // namespace
} // namespace pdv
