// The router's pages in a real window: every route, the back action, the password gate and the root view.
#include "app_kit/app_router.h"
#include "app_kit/nav/back_press_policy.h"
#include "app_kit/nav/route_page_model.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/stack_router.h"
#include "core/shared/application/connectivity.h"
#include "fakes/fake_router.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "ui/gate/pin_pass_model.h"
#include "ui/gate/protected_gate.h"
#include "ui/gate/usuario_pdv_reader.h"
#include "ui/guards/route_block_guard.h"
#include "ui/overlays/notifier.h"
#include "ui/root_view.h"
#include "ui/ui_window.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

class RouterViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useMaterialStyle();
        loadBundledFonts();
        m_root = host.create(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Pdv\n"
                                               "ApplicationWindow { width: 800; height: 600; visible: true\n"
                                               "  RootStack { objectName: \"rootStack\"; anchors.fill: parent } }\n"));
        window = qobject_cast<QQuickWindow *>(m_root.get());
        ASSERT_NE(window, nullptr);
        (void)QTest::qWaitForWindowExposed(window);
        stack = window->findChild<QQuickItem *>(QStringLiteral("rootStack"));
        ASSERT_NE(stack, nullptr);
        router->attachView(host.engine(), stack, [this] {
            return new BackPressPolicy(
                time, [this](const BackPressNotice &n) { notices << n.message; },
                [this]() -> QCoro::Task<> {
                    ++exits;
                    co_return;
                });
        });
    }
    void TearDown() override {
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
    void settle() const { (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 3000); }

    test::QmlTestHost host;
    std::unique_ptr<QObject> m_root;
    QQuickWindow *window = nullptr;
    QQuickItem *stack = nullptr;
    std::unique_ptr<StackRouter> router = createRouter();
    VirtualTime time;
    QStringList notices;
    int exits = 0;
};

TEST_F(RouterViewTest, everyRoutesPageLoadsWithoutWarnings) {
    ASSERT_NE(router->currentPageItem(), nullptr);
    EXPECT_EQ(router->currentPageItem()->objectName(), QStringLiteral("placeholderPage"));

    const AuthorizeByPassword authorize = [](QString) -> QCoro::Task<UsuarioPdvEntity> {
        co_return UsuarioPdvEntity{};
    };
    const PinPassOnSuccess onSuccess = [](UsuarioPdvEntity, QObject *) -> QCoro::Task<> { co_return; };
    for (const FFRoute &route : createRoutes()) {
        SCOPED_TRACE(route.name.toStdString());
        Router::QueryParameters query;
        NavigationExtra extra;
        if (route.name == QLatin1String("PagamentoInicio")) {
            query.insert(QStringLiteral("tipoVenda"), QStringLiteral("balcao"));
        }
        if (route.name == QLatin1String("PinPass")) {
            extra.emplace(QStringLiteral("onSuccess"), onSuccess);
            extra.emplace(QStringLiteral("authorizeByPassword"), authorize);
        }
        router->goNamed(route.name, query, std::move(extra), NavigationMode::Replace);
        EXPECT_EQ(router->currentRouteName(), route.name);
        ASSERT_NE(router->currentPageItem(), nullptr);
        EXPECT_EQ(stack->property("currentItem").value<QObject *>(), router->currentPageItem()->parentItem());
    }
    router->go(QStringLiteral("/nope"));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("_initialize"));
    settle();
    EXPECT_EQ(stack->property("depth").toInt(), 1);
}

TEST_F(RouterViewTest, requestedTransitionsPlayAndPoppedPagesGo) {
    const TransitionType types[] = {TransitionType::Fade, TransitionType::RightToLeft, TransitionType::BottomToTop};
    for (const TransitionType type : types) {
        router->goNamed(QStringLiteral("Vendas"), {}, {}, NavigationMode::Push, TransitionInfo{true, type, 120ms});
        EXPECT_TRUE(stack->property("busy").toBool());
        settle();
    }
    EXPECT_EQ(stack->property("depth").toInt(), 4);
    QPointer<QQuickItem> top = router->currentPageItem();
    router->safePop();
    settle();
    EXPECT_TRUE(top.isNull());   // released once its transition ended
    EXPECT_EQ(stack->property("depth").toInt(), 3);
}

TEST_F(RouterViewTest, escapeAndTheBackButtonArePressesOnThePage) {
    router->goNamed(QStringLiteral("Configurar"));
    settle();
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Back);
    QTest::mouseClick(window, Qt::BackButton, {}, QPoint(400, 300));
    test::drainEvents();
    EXPECT_EQ(notices, (QStringList{QStringLiteral("Pressione mais 4 vezes para sair"),
                                    QStringLiteral("Pressione mais 3 vezes para sair"),
                                    QStringLiteral("Pressione mais 2 vezes para sair")}));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/configurar"));   // the page stays
}

class NoUsers final : public UsuarioPdvReader {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> findById(QString) override { co_return std::nullopt; }
};

class AnsweringPrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer) override { co_return answer; }
    void renderPage(PasswordInputRenderer, PinPassOnSuccess) override {}
    std::optional<UsuarioPdvEntity> answer;
};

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
        const auto widget = ui.host.create(
            QByteArrayLiteral("import QtQuick\nimport Pdv\nProtectedWidget {\n"
                              "  content: Component { Rectangle { objectName: \"conteudo\"; color: \"red\" } } }\n"),
            {{QStringLiteral("gate"), QVariant::fromValue<QObject *>(&gate)},
             {QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        ASSERT_NE(widget, nullptr);
        auto *item = qobject_cast<QQuickItem *>(widget.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.status() != ProtectedGate::Status::Checking; }, 2000));
        QTest::qWait(20);
        EXPECT_EQ(ui.find(QStringLiteral("conteudo")) != nullptr, letIn);
        EXPECT_EQ(ui.find(QStringLiteral("protectedChecking")), nullptr);
        EXPECT_EQ(item->implicitWidth() == 0.0 && item->implicitHeight() == 0.0, !letIn);
    }
    for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
}

TEST(PinPassModalView, closesWithTheUserOfTheTypedPassword) {
    test::UiWindow ui;
    ASSERT_NE(ui.window, nullptr);
    test::FakeRouter fakeRouter;
    fakeRouter.setWindow(ui.window);
    AppRouter appRouter;
    appRouter.init(&fakeRouter);
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter);
    const AuthorizeByPassword authorize = [](QString password) -> QCoro::Task<UsuarioPdvEntity> {
        if (password != QLatin1String("4321")) throw ValidationDomainError(QStringLiteral("Senha incorreta"));
        co_return UsuarioPdvEntity{.id = QStringLiteral("g7")};
    };
    std::optional<std::optional<UsuarioPdvEntity>> outcome;
    const auto ask = [&]() -> QCoro::Task<> {
        QCoro::Task<std::optional<UsuarioPdvEntity>> modal = prompter.renderModal({authorize, {}});
        outcome = co_await std::move(modal);
    };
    auto asking = ask();
    QPointer<QQuickItem> field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = ui.find(QStringLiteral("pinPassField"))) != nullptr; }, 2000));
    field->setProperty("text", QStringLiteral("0000"));
    ui.tap(ui.find(QStringLiteral("pinPassConfirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("pinPassError")) != nullptr; }, 2000));
    EXPECT_EQ(ui.find(QStringLiteral("pinPassError"))->property("text").toString(), QStringLiteral("Senha incorreta"));
    ui.tapOutside();   // the barrier does not close it
    test::drainEvents();
    EXPECT_FALSE(outcome.has_value());

    field->setProperty("text", QStringLiteral("4321"));
    ui.tap(ui.find(QStringLiteral("pinPassConfirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 2000));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->id, QStringLiteral("g7"));
    for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
}

class OfflineConnectivity final : public Connectivity {
public:
    ValueNotifier<bool> stable{false};
    [[nodiscard]] bool isOnline() const override { return false; }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return false; }
};

TEST(RootView, startsOnTheHomePageAndKeepsTheFirstRouter) {
    test::useMaterialStyle();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QList<QQmlError> warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });
    AppRouter appRouter;
    VirtualTime time;
    Notifier notifier(engine, appRouter, time);
    OfflineConnectivity connectivity;
    const auto exitApp = []() -> QCoro::Task<> { co_return; };
    const auto getConnectivity = [&connectivity]() -> Connectivity & { return connectivity; };
    RootView first({engine, appRouter, time, notifier, getConnectivity, exitApp});
    first.setUp();
    ASSERT_TRUE(first.show());
    EXPECT_EQ(&appRouter.instance(), &first.router());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("TOVRA"));
    EXPECT_EQ(appRouter.getCurrentBaseRoute(), QStringLiteral("/"));
    auto *page = qobject_cast<RoutePageModel *>(first.router().currentPageModel());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageName(), QStringLiteral("HomePageWidget"));
    ASSERT_NE(first.router().currentPageItem(), nullptr);
    EXPECT_EQ(&appRouter.context(), window);

    RootView rebuilt({engine, appRouter, time, notifier, getConnectivity, exitApp});
    rebuilt.setUp();
    EXPECT_EQ(&appRouter.instance(), &first.router());
    for (const QQmlError &w : warnings) ADD_FAILURE() << w.toString().toStdString();
}

TEST(RouteBlockGuard, needsTheRouterAndTheConnectivityService) {
    AppRouter appRouter;
    OfflineConnectivity connectivity;
    const std::function<Connectivity &()> ready = [&connectivity]() -> Connectivity & { return connectivity; };
    const std::function<Connectivity &()> notYet = []() -> Connectivity & {
        throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    };
    try {
        RouteBlockGuard::init(appRouter, ready);
        ADD_FAILURE() << "no router, no failure";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo"));
    }
    test::FakeRouter router;
    appRouter.init(&router);
    EXPECT_THROW(RouteBlockGuard::init(appRouter, notYet), StateError);
    EXPECT_NO_THROW(RouteBlockGuard::init(appRouter, ready));
}

} // namespace
} // namespace pdv
