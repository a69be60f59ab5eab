// Onboarding and the home page in a window, over their models with the session calls stood in for, typed
// into and tapped as the operator does; any QML warning fails.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "core/shared/application/connectivity.h"
#include "ui/overlays/notifier.h"
#include "ui/root_view.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/home/home_fixture.h"

#include <QLocale>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace pdv::test {
namespace {

class HomePages : public HomeFixture {
public:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        ui.window->resize(900, 1000);
    }
    void TearDown() override {
        m_page.reset();
        // A plain drain outside a running event loop can leave deleteLater() requests pending, so
        // they are delivered by type here, while the engine and the models still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    QQuickItem *show(const QByteArray &type, QObject *model) {
        // The new page is created before the assignment destroys the old one, so for a moment both
        // exist. pageModel is an initial property, so the page's bindings find the model from
        // their first evaluation.
        m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n") + type +
                                    QByteArrayLiteral(" { anchors.fill: parent }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                 {QStringLiteral("pageModel"), QVariant::fromValue(model)}});
        drainEvents();
        // Null when the root is not an item, which is why the tests assert on the result before
        // they go on.
        return qobject_cast<QQuickItem *>(m_page.get());
    }

    // The models outlive the pages that bind to them, as they do under the router.
    template <class M>
    M *keep(std::unique_ptr<M> model) {
        // Read before the move empties the argument. The pointer stays good as the vector grows,
        // since only the owning pointers move, not the models.
        M *raw = model.get();
        m_models.push_back(std::move(model));
        return raw;
    }

    // Members are destroyed in reverse order: the page first, then the models it binds to, then
    // the window and its engine.
    UiWindow ui;
    std::vector<std::unique_ptr<QObject>> m_models;
    std::unique_ptr<QObject> m_page;
};

TEST_F(HomePages, onboardingSendsWhatWasTypedAndShowsTheVersion) {
    storedUsername = QStringLiteral("ana");
    OnboardingModel *model = keep(onboarding());
    ASSERT_NE(show("OnboardingWidget", model), nullptr);
    ASSERT_NE(ui.waitFor("onboardingTitle"), nullptr);
    EXPECT_EQ(ui.textOf("onboardingTitle"), QStringLiteral("Bem vindo!"));
    EXPECT_EQ(ui.textOf("usernameField"), QStringLiteral("ana"));
    EXPECT_EQ(ui.textOf("passwordField"), QString());
    // The version arrives after the page is up, so it is waited for, unlike the fields above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("versionLine") == QStringLiteral("Versão 2.3.4"); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("codigoField")), nullptr) << "the code's section starts closed";

    ui.typeInto("passwordField", QStringLiteral("1234"));
    QTest::keyClick(ui.window, Qt::Key_Return);   // "done" on the password starts the access
    drainEvents();
    // One entry per access, with user, password and terminal code joined by bars; the closed
    // section gave no code, hence the last part.
    EXPECT_EQ(firstAccesses, QStringList{QStringLiteral("ana|1234|<nenhum>")});
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));

    ui.tapNamed("codigoToggle");
    ASSERT_NE(ui.waitFor("codigoField"), nullptr);
    ui.typeInto("codigoField", QStringLiteral("T9"));
    EXPECT_EQ(model->codigoTerminal(), QStringLiteral("T9"));
    // With a code typed, the access asks before it starts. The answer is "Cancelar", so the count
    // of accesses stays at 1 below.
    dialogs.confirmAnswers = {false};
    ui.tapNamed("acessarButton");
    drainEvents();
    EXPECT_EQ(dialogs.confirms, QStringList{QStringLiteral("Usar terminal existente? | Continuar/Cancelar")});
    EXPECT_EQ(firstAccesses.size(), 1);

    // Enter in the code, the form's last field, sends the form as "Acessar" does.
    dialogs.confirmAnswers = {false};
    // Key clicks go to the window and from there to the item with active focus, so the tap is what
    // aims the Return at this field.
    ui.tapNamed("codigoField");
    QTest::keyClick(ui.window, Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(dialogs.confirms.size(), 2);
    EXPECT_EQ(dialogs.confirms.value(1), QStringLiteral("Usar terminal existente? | Continuar/Cancelar"));
}

// The login by keyboard: the user field has the keys when the page opens, Tab goes through every control in
// reading order with a ring on the ones that are not fields, and Enter on "Acessar" signs in.
TEST_F(HomePages, theLoginOpensOnTheUserFieldAndTabReachesEveryControlWithARing) {
    OnboardingModel *model = keep(onboarding());
    ASSERT_NE(show("OnboardingWidget", model), nullptr);
    // Items receive the keyboard only in an active window, and activation is granted
    // asynchronously, so it is requested and waited for.
    ui.window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window));
    // The focus may sit on an item inside the named control, so a control also holds it through a
    // descendant. A missing item, or no focus at all, counts as not held.
    const auto holds = [&](const char *name) {
        QQuickItem *item = ui.find(QString::fromLatin1(name));
        QQuickItem *focus = ui.window->activeFocusItem();
        return item && focus && (item == focus || item->isAncestorOf(focus));
    };
    // Looks through the control's whole subtree, as the ring may be nested. isVisible() also takes
    // the parents into account, so a ring inside a hidden item does not count; a missing control
    // gives an empty list and false.
    const auto ringOn = [&](const char *name) {
        QQuickItem *item = ui.find(QString::fromLatin1(name));
        for (QQuickItem *ring : item ? item->findChildren<QQuickItem *>(QStringLiteral("focusRing")) : QList<QQuickItem *>{}) {
            if (ring->isVisible()) return true;
        }
        return false;
    };
    // Nothing has been tapped yet, so the focus can only come from the page itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holds("usernameField"); }, 15'000));
    for (const char c : QByteArrayLiteral("ana")) QTest::keyClick(ui.window, c);
    EXPECT_EQ(model->username(), QStringLiteral("ana"));

    struct Stop {
        const char *name;
        bool ring;
    };
    // Five Tabs from the user field lead back to it, which proves that no other control is in the
    // cycle. The code field is absent because its section is closed. For the fields, false means
    // that the ring is not checked, not that it must be missing.
    for (const Stop stop : {Stop{"passwordField", false}, Stop{"passwordVisibilityButton", true},
                            Stop{"codigoToggle", true}, Stop{"acessarButton", true}, Stop{"usernameField", false}}) {
        QTest::keyClick(ui.window, Qt::Key_Tab);
        EXPECT_TRUE(holds(stop.name)) << stop.name;
        if (stop.ring) {
            EXPECT_TRUE(ringOn(stop.name)) << stop.name;
        }
    }
    QTest::keyClick(ui.window, Qt::Key_Tab);
    for (const char c : QByteArrayLiteral("1234")) QTest::keyClick(ui.window, c);
    // From the password the three Tabs pass the visibility button and the code toggle and land on
    // "Acessar".
    for (int stop = 0; stop < 3; ++stop) QTest::keyClick(ui.window, Qt::Key_Tab);
    ASSERT_TRUE(holds("acessarButton"));
    QTest::keyClick(ui.window, Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(firstAccesses, QStringList{QStringLiteral("ana|1234|<nenhum>")});
}

// While the first sync streams in, the loading layer counts its rows on a bar that advances.
TEST_F(HomePages, onboardingShowsTheFirstSyncAdvancingOnABar) {
    // The access ends only when time is advanced by these 5 seconds, so the loading layer stays up
    // for as long as the test needs it.
    accessTakes = std::chrono::seconds(5);
    OnboardingModel *model = keep(onboarding());
    ASSERT_NE(show("OnboardingWidget", model), nullptr);
    ui.typeInto("usernameField", QStringLiteral("ana"));
    ui.typeInto("passwordField", QStringLiteral("1234"));
    ui.tapNamed("acessarButton");
    drainEvents();
    ASSERT_TRUE(model->loading());
    ASSERT_NE(ui.waitFor("loadingMessage"), nullptr);
    EXPECT_EQ(ui.textOf("loadingMessage"), QStringLiteral("Sincronizando dados..."));
    EXPECT_EQ(ui.find(QStringLiteral("loadingProgress")), nullptr) << "no bar before the rows are announced";
    // The message stands where the user field is: nothing of the form may show through the layer around it,
    // at either screen size.
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        ui.window->resize(size);
        drainEvents();
        QQuickItem *mensagem = ui.find(QStringLiteral("loadingMessage"));
        QQuickItem *layer = ui.find(QStringLiteral("loadingLayer"));
        ASSERT_NE(mensagem, nullptr);
        ASSERT_NE(layer, nullptr);
        // Rectangles are compared in scene coordinates, since the items have different parents.
        const auto naJanela = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        for (const char *campo : {"usernameField", "passwordField", "acessarButton"}) {
            QQuickItem *item = ui.find(QString::fromLatin1(campo));
            // Only a control that comes within 40 pixels of the message puts the layer to the
            // test, and then its colour must be fully opaque, alpha 255. One that is not found or
            // lies further away is passed over.
            if (!item || !naJanela(item).intersects(naJanela(mensagem).adjusted(-40, -40, 40, 40))) continue;
            EXPECT_EQ(layer->property("color").value<QColor>().alpha(), 255)
                << size.width() << ": " << campo << " shows through under the message";
        }
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(
                QStringLiteral("%1/onboarding_sincronizando_%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
        }
    }

    // Below any value a bar can have, so the first step passes even at 0. After that each step
    // must be strictly greater than the one before.
    double last = -1;
    for (const qint64 received : {12'000, 120'340, 215'116}) {
        syncProgress = {received, 215'116};
        // Numbers are grouped the Brazilian way: 120340 must read "120.340".
        const QString expected = QStringLiteral("Sincronizando dados: %1 de 215.116")
                                     .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(received));
        // The message is waited for first, so that the bar is read once this step's numbers have
        // reached the page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("loadingMessage") == expected; }, 15'000))
            << ui.textOf("loadingMessage").toStdString();
        QQuickItem *bar = ui.find(QStringLiteral("loadingProgress"));
        ASSERT_NE(bar, nullptr);
        const double value = bar->property("value").toDouble();
        EXPECT_GT(value, last);
        last = value;
        // The whole bar must lie inside the window, which the loop above left at the larger size.
        const QRectF inWindow = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        EXPECT_TRUE(QRectF(0, 0, ui.window->width(), ui.window->height()).contains(inWindow));
        EXPECT_GT(bar->width(), 100);
    }
    // The last step received 215116 of 215116 rows, so the bar must be exactly full.
    EXPECT_DOUBLE_EQ(last, 1.0);
    // As long as accessTakes: the access completes, the layer goes and the home page takes over.
    time.advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_FALSE(model->loading());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
}

// Keys typed while the sync runs (a scanner, a hand resting on the keyboard) reach none of the fields under
// the loading layer: a sync that then fails would hand the operator back a password they never typed. Once
// the layer goes, the keyboard is the form's again.
TEST_F(HomePages, onboardingsLoadingLayerTakesTheKeyboardWhileTheSyncRuns) {
    accessTakes = std::chrono::seconds(5);
    // The access is set to fail, because only a failure returns the operator to the form, where
    // stray keys would show.
    firstAccessResult = FirstAccessResult::error(FirstAccessFailureStep::powersync, QStringLiteral("Sem rede"));
    OnboardingModel *model = keep(onboarding());
    ASSERT_NE(show("OnboardingWidget", model), nullptr);
    ui.typeInto("usernameField", QStringLiteral("ana"));
    ui.typeInto("passwordField", QStringLiteral("1234"));
    // Return is pressed in the password field, so that is the field expected to have the keyboard
    // again at the end.
    QTest::keyClick(ui.window, Qt::Key_Return);
    drainEvents();
    ASSERT_TRUE(model->loading());
    ASSERT_NE(ui.waitFor("loadingMessage"), nullptr);

    // Sends the keys to the window, whatever holds the focus, as a scanner would; ui.typeInto()
    // would name a field and defeat the test.
    const auto type = [this](const char *keys) {
        for (const char *k = keys; *k; ++k) QTest::keyClick(ui.window, *k);
    };
    // Each group tries another way in: letters and Backspace would edit the password, Ctrl+A with
    // Delete would clear it, Tab and Backtab would carry the typing to other controls, and Return
    // would send the form again.
    type("x9");
    QTest::keyClick(ui.window, Qt::Key_Backspace);
    QTest::keyClick(ui.window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ui.window, Qt::Key_Delete);
    QTest::keyClick(ui.window, Qt::Key_Tab);
    type("zz");
    QTest::keyClick(ui.window, Qt::Key_Backtab);
    type("yy");
    QTest::keyClick(ui.window, Qt::Key_Return);
    drainEvents();
    // Both the fields' text and the model are compared, so a key that changed just one of them is
    // caught as well.
    EXPECT_EQ(ui.textOf("usernameField"), QStringLiteral("ana"));
    EXPECT_EQ(ui.textOf("passwordField"), QStringLiteral("1234"));
    EXPECT_EQ(model->username(), QStringLiteral("ana"));
    EXPECT_EQ(model->password(), QStringLiteral("1234"));
    // Still the single access from before the stray keys: the Return typed under the layer started
    // no second one.
    EXPECT_EQ(firstAccesses.size(), 1);

    time.advance(std::chrono::seconds(5));
    drainEvents();
    ASSERT_FALSE(model->loading());
    // The failure's notice shows that the access has ended in its error before the keyboard is
    // tried again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.informationals.isEmpty(); }, 15'000));
    // The failure's notice is a dialog of its own (stood in for here); the field that sent the form has
    // the keyboard back.
    type("5");
    // The digit was sent to the window without a tap on any field; landing after "1234" shows that
    // the password field has the focus and kept its text.
    EXPECT_EQ(model->password(), QStringLiteral("12345"));
}

TEST_F(HomePages, theHomePageShowsItsTilesOnceValidAndItsDrawerLeadsToTheLogout) {
    // One error is queued, and it goes to the first model; the second model finds the queue used
    // up and becomes ready.
    validationQueue = {EnsureValidSessionResult::error(EnsureValidSessionFailureStep::powersync, QStringLiteral("t"))};
    HomePageModel *model = keep(homePage(false));
    ASSERT_NE(show("HomePageWidget", model), nullptr);
    // The dialog marks the point where the validation has failed. Checking for tiles earlier would
    // pass merely because nothing had loaded yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.customs.isEmpty(); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("tile_0")), nullptr) << "no tile while the session is not usable";
    ASSERT_NE(ui.waitFor("loadingMessage"), nullptr);
    EXPECT_EQ(ui.textOf("loadingMessage"), QStringLiteral("Carregando interface..."));

    // A second model and page take the place of the failed ones; the first model stays alive in
    // m_models.
    HomePageModel *ready = keep(homePage(false));
    ASSERT_NE(show("HomePageWidget", ready), nullptr);
    // The tiles are numbered from 0 to 7, so this waits for the last one.
    ASSERT_NE(ui.waitFor("tile_7"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("loadingMessage")), nullptr);
    ui.tapNamed("tile_3");
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("MeuCaixa"));

    ui.tapNamed("menuButton");
    ASSERT_NE(ui.waitFor("drawerTerminalId"), nullptr);
    // The drawer's title and lines on white.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return ready->versaoApp() == QStringLiteral("2.3.4"); }, 15'000));
    // "Cancelar" again: the logout must stop at its question, and no modal may have been opened on
    // the prompter.
    dialogs.confirmAnswers = {false};
    ui.tapNamed("drawerLogout");
    drainEvents();
    EXPECT_EQ(dialogs.confirms, QStringList{QStringLiteral(
                                    "Deseja sair do terminal? Será preciso fazer o login novamente. | Confirmar/Cancelar")});
    EXPECT_EQ(prompter.modals, 0);
}

// A connection that never drops: the stable state is fixed at true, the raw stream is empty and a
// refresh answers true at once. stableOnline() returns a reference to the member, so the object
// must outlive whoever listens to it.
class Online final : public Connectivity {
public:
    [[nodiscard]] bool isOnline() const override { return true; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return m_online; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return true; }

private:
    ValueNotifier<bool> m_online{true};
};

// The main window as the app shows it, on whatever screen this runs with (ctest runs it once more on a
// 1366×768 one): maximised, inside the screen's free area, and the home page's tiles each reachable by
// scrolling with the header still in place.
TEST_F(HomePages, theMainWindowOpensMaximisedOnItsScreenWithEveryTileInReach) {
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    addAppPictures(engine);
    QList<QQmlError> warnings;
    // This engine is separate from the one in ui, so its warnings are not in ui.warnings(); they
    // are collected here and reported at the end.
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });
    AppRouter appRouter;
    Notifier notifier(engine, appRouter, time);
    Online online;
    // Connectivity is passed as a function that returns a reference to the local object, which is
    // declared before the view and so outlives it. The task passed after it finishes at once.
    RootView view({engine, appRouter, time, notifier, [&online]() -> Connectivity & { return online; },
                   []() -> QCoro::Task<> { co_return; }, createRoutes()});
    view.setUp();
    ASSERT_TRUE(view.show());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
    ASSERT_NE(window, nullptr);
    // The geometry is meaningful only once the window is on screen, so exposure is waited for
    // before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The available area leaves out what the desktop reserves, such as a taskbar, so it can be
    // smaller than the screen.
    const QRect area = window->screen()->availableGeometry();
    EXPECT_EQ(window->visibility(), QWindow::Maximized);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "janela " << window->frameGeometry().width() << "x"
                                                         << window->frameGeometry().height() << " numa tela de "
                                                         << area.width() << "x" << area.height();
    // The window's size excludes its frame, so 80% of the area is enough: on a free area of 1366
    // by 768, at least 839270 of 1049088 pixels.
    EXPECT_GE(window->width() * window->height(), area.width() * area.height() * 8 / 10) << "a janela não ocupa a tela";

    HomePageModel *model = keep(homePage(false));
    QQmlComponent component(&engine);
    // The page is laid over the root view in the same window, with z 10 to keep it on top, and is
    // not reached through the router.
    component.setData(QByteArrayLiteral("import QtQuick\nimport Pdv\nHomePageWidget { anchors.fill: parent; z: 10 }\n"),
                      QUrl(QStringLiteral("qrc:/test/Home.qml")));
    std::unique_ptr<QObject> page(component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(window->contentItem())},
         {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(model)}}));
    ASSERT_NE(page, nullptr) << component.errorString().toStdString();
    auto *home = qobject_cast<QQuickItem *>(page.get());
    // The tiles appear once the session is valid, so the search for them must not begin before
    // that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->sessionReady(); }, 15'000));
    QQuickItem *header = home->findChild<QQuickItem *>(QStringLiteral("homeAppBar"));
    QQuickItem *scroller = home->findChild<QQuickItem *>(QStringLiteral("homeScroller"));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(scroller, nullptr);
    const QRectF shown(0, 0, window->width(), window->height());
    // The tiles come from repeaters: found through the visual tree.
    const std::function<QQuickItem *(QQuickItem *, const QString &)> itemNamed = [&](QQuickItem *item, const QString &name) {
        // Walks the visual tree depth first and returns the first match. A delegate's visual
        // parent need not be its QObject parent, so findChild() could miss it.
        if (item->objectName() == name) return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = itemNamed(child, name)) return found;
        }
        // The cast gives this return the same type as the others; a bare nullptr would break the
        // deduction of the lambda's return type.
        return static_cast<QQuickItem *>(nullptr);
    };
    for (int i = 0; i < 8; ++i) {
        QQuickItem *tile = itemNamed(home, QStringLiteral("tile_%1").arg(i));
        ASSERT_NE(tile, nullptr) << i;
        // Scrolled as far as it goes towards the tile.
        const qreal top = tile->mapToItem(scroller->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        // The furthest the content can scroll, or 0 when it all fits. Setting contentY directly is
        // not held to the bounds, so the range is applied by hand.
        const qreal most = std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height());
        // Brings the tile's bottom edge to the bottom of the view. With a view 600 high and
        // content of 900, a tile of 150 at 700 gives 250, within 0 to 300; one at 20 gives -430,
        // held at 0.
        scroller->setProperty("contentY", std::clamp(top + tile->height() - scroller->height(), 0.0, most));
        const QRectF at = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        // The tile must be whole inside both the scroller and the window, since a scroller
        // reaching past the window's edge would satisfy the first check alone.
        EXPECT_TRUE(view.contains(at) && shown.contains(at)) << "tile_" << i << " fora de alcance em " << shown.width()
                                                             << "x" << shown.height();
        // Measured again after each scroll, as the header must stay in the window however far the
        // tiles have moved.
        const QRectF bar = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
        EXPECT_TRUE(header->isVisible() && shown.contains(bar) && bar.height() > 0) << "o cabeçalho sumiu com tile_" << i;
    }
    // The page goes while its model, window and engine are alive, and before the warnings are
    // read, so that its destruction is covered too.
    page.reset();
    for (const QQmlError &w : warnings) ADD_FAILURE() << w.toString().toStdString();
}

} // namespace
} // namespace pdv::test
