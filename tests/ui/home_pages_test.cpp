// Onboarding and the home page in a window, over their models with the session calls stood in for, typed
// into and tapped as the operator does; any QML warning fails.
#include "ui/ui_window.h"
#include "unit/pages/home/home_fixture.h"

#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    QQuickItem *show(const QByteArray &type, QObject *model) {
        m_page = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n") + type +
                                    QByteArrayLiteral(" { anchors.fill: parent }\n"),
                                {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                                 {QStringLiteral("pageModel"), QVariant::fromValue(model)}});
        drainEvents();
        return qobject_cast<QQuickItem *>(m_page.get());
    }

    // The models outlive the pages that bind to them, as they do under the router.
    template <class M>
    M *keep(std::unique_ptr<M> model) {
        M *raw = model.get();
        m_models.push_back(std::move(model));
        return raw;
    }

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("versionLine") == QStringLiteral("Versão 2.3.4"); }, 3000));
    EXPECT_EQ(ui.find(QStringLiteral("codigoField")), nullptr) << "the code's section starts closed";

    ui.typeInto("passwordField", QStringLiteral("1234"));
    QTest::keyClick(ui.window, Qt::Key_Return);   // "done" on the password starts the access
    drainEvents();
    EXPECT_EQ(firstAccesses, QStringList{QStringLiteral("ana|1234|<nenhum>")});
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));

    ui.tapNamed("codigoToggle");
    ASSERT_NE(ui.waitFor("codigoField"), nullptr);
    ui.typeInto("codigoField", QStringLiteral("T9"));
    EXPECT_EQ(model->codigoTerminal(), QStringLiteral("T9"));
    dialogs.confirmAnswers = {false};
    ui.tapNamed("acessarButton");
    drainEvents();
    EXPECT_EQ(dialogs.confirms, QStringList{QStringLiteral("Usar terminal existente? | Continuar/Cancelar")});
    EXPECT_EQ(firstAccesses.size(), 1);
}

// While the first sync streams in, the loading layer counts its rows on a bar that advances.
TEST_F(HomePages, onboardingShowsTheFirstSyncAdvancingOnABar) {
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

    double last = -1;
    for (const qint64 received : {12'000, 120'340, 215'116}) {
        syncProgress = {received, 215'116};
        const QString expected = QStringLiteral("Sincronizando dados: %1 de 215.116")
                                     .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(received));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("loadingMessage") == expected; }, 3000))
            << ui.textOf("loadingMessage").toStdString();
        QQuickItem *bar = ui.find(QStringLiteral("loadingProgress"));
        ASSERT_NE(bar, nullptr);
        const double value = bar->property("value").toDouble();
        EXPECT_GT(value, last);
        last = value;
        const QRectF inWindow = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        EXPECT_TRUE(QRectF(0, 0, ui.window->width(), ui.window->height()).contains(inWindow));
        EXPECT_GT(bar->width(), 100);
    }
    EXPECT_DOUBLE_EQ(last, 1.0);
    time.advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_FALSE(model->loading());
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HomePage"));
}

TEST_F(HomePages, theHomePageShowsItsTilesOnceValidAndItsDrawerLeadsToTheLogout) {
    validationQueue = {EnsureValidSessionResult::error(EnsureValidSessionFailureStep::powersync, QStringLiteral("t"))};
    HomePageModel *model = keep(homePage(false));
    ASSERT_NE(show("HomePageWidget", model), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.customs.isEmpty(); }, 3000));
    EXPECT_EQ(ui.find(QStringLiteral("tile_0")), nullptr) << "no tile while the session is not usable";
    ASSERT_NE(ui.waitFor("loadingMessage"), nullptr);
    EXPECT_EQ(ui.textOf("loadingMessage"), QStringLiteral("Carregando interface..."));

    HomePageModel *ready = keep(homePage(false));
    ASSERT_NE(show("HomePageWidget", ready), nullptr);
    ASSERT_NE(ui.waitFor("tile_7"), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("loadingMessage")), nullptr);
    ui.tapNamed("tile_3");
    drainEvents();
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("MeuCaixa"));

    ui.tapNamed("menuButton");
    ASSERT_NE(ui.waitFor("drawerTerminalId"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ready->versaoApp() == QStringLiteral("2.3.4"); }, 3000));
    dialogs.confirmAnswers = {false};
    ui.tapNamed("drawerLogout");
    drainEvents();
    EXPECT_EQ(dialogs.confirms, QStringList{QStringLiteral(
                                    "Deseja sair do terminal? Será preciso fazer o login novamente. | Confirmar/Cancelar")});
    EXPECT_EQ(prompter.modals, 0);
}

} // namespace
} // namespace pdv::test
