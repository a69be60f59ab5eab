// The table-sale screen, its sales bar and the unsaved-items dialog in a window: what they show, and that
// their controls reach the models; any QML warning fails.
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/ui_window.h"
#include "unit/pages/venda/venda_mesa/venda_mesa_fixture.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pdv::test {
namespace {

using namespace std::chrono_literals;

/// The visible item under `item` whose text is `text`.
QQuickItem *mesaWidgetByText(QQuickItem *item, const QString &text) {
    if (item->isVisible() && item->property("text").toString() == text) return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = mesaWidgetByText(child, text)) return found;
    }
    return nullptr;
}

class VendaMesaWidgetTest : public VendaMesaFixture {
protected:
    void SetUp() override {
        ASSERT_NE(ui.window, nullptr);
        router.setWindow(ui.window);
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    std::unique_ptr<QObject> place(VendaMesaModel &model) {
        QQmlEngine::setObjectOwnership(&model, QQmlEngine::CppOwnership);
        return ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nVendaMesaWidget { anchors.fill: parent }\n"),
                              {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
                               {QStringLiteral("pageModel"), QVariant::fromValue<QObject *>(&model)}});
    }
    QQuickItem *byText(const QString &text) const {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = mesaWidgetByText(ui.window->contentItem(), text)) != nullptr; }, 3000);
        return found;
    }

    UiWindow ui;
};

// Wide, a table that came with the route: its title, its lines and the bar; "Salvar" saves and leaves.
TEST_F(VendaMesaWidgetTest, theTableShowsItsSaleAndTheBarSaves) {
    ui.window->resize(1366, 768);
    auto model = modelo({garcom.toStruct(), std::nullopt, true, vendaDeMesa("20,00", 2)});
    std::unique_ptr<QObject> page = place(*model);
    ASSERT_NE(page, nullptr) << ui.warnings().join(u'\n').toStdString();
    ASSERT_NE(ui.waitFor("navBarSales"), nullptr);
    EXPECT_NE(byText(QStringLiteral("Mesa 5")), nullptr);
    EXPECT_EQ(model->lancados()->rowCount(), 2);
    EXPECT_EQ(ui.find(QStringLiteral("mesaSyncingHint")), nullptr);

    QQuickItem *salvar = byText(QStringLiteral("Salvar"));
    ASSERT_NE(salvar, nullptr);
    ui.tap(salvar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 3000));
    EXPECT_EQ(chamadas.filter(QStringLiteral("salvar")), QStringList{QStringLiteral("salvar:v-5")});
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("AbrirMesas"));
}

// Narrow, a cached copy: the bar is told the table is not ready and its "Salvar" only shows the notice.
TEST_F(VendaMesaWidgetTest, aCachedTableRefusesTheBarWithTheSyncingNotice) {
    ui.window->resize(800, 1000);
    emCache(vendaDeMesa("10,00", 1));
    servidor.demora = 10s;
    auto model = modelo(doLista());
    std::unique_ptr<QObject> page = place(*model);
    ASSERT_NE(page, nullptr) << ui.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasVenda(); }, 3000));
    ASSERT_NE(ui.waitFor("navBarSales"), nullptr);
    EXPECT_TRUE(model->navBarSales()->notReady());

    QQuickItem *salvar = byText(QStringLiteral("Salvar"));
    ASSERT_NE(salvar, nullptr);
    ui.tap(salvar);
    EXPECT_NE(ui.waitFor("mesaSyncingHint"), nullptr);
    EXPECT_NE(byText(QStringLiteral("Sincronizando mesa, aguarde...")), nullptr);
    EXPECT_TRUE(chamadas.filter(QStringLiteral("salvar")).isEmpty());

    time.advance(10s);
    drainEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->navBarSales()->notReady(); }, 3000));
}

// The dialog: a failed save keeps it open with its buttons; leaving without saving closes it.
TEST_F(VendaMesaWidgetTest, theUnsavedItemsDialogStaysOpenAfterAFailedSave) {
    AppRouter appRouter;
    appRouter.init(&router);
    DialogHost host(ui.host.engine(), appRouter, notifier);
    QStringList feitos;
    const auto salvar = [&feitos]() -> QCoro::Task<> {
        feitos << QStringLiteral("salvar");
        throw std::runtime_error("Exception: servidor fora do ar");
        co_return;
    };
    const auto sair = [&feitos]() -> QCoro::Task<> {
        feitos << QStringLiteral("sair");
        co_return;
    };
    auto *dialogModel = new HasNewItemsToSaveDialogModel(salvar, sair, notifier);
    const auto leitura = [](HasNewItemsToSaveDialogModel &) { return true; };
    QCoro::Task<bool> aberto = openOverModel(
        host, QUrl(QStringLiteral("qrc:/Pdv/components/has_new_items_to_save_dialog/HasNewItemsToSaveDialogWidget.qml")),
        dialogModel, leitura);
    ASSERT_NE(ui.waitFor("salvarESairButton"), nullptr);
    EXPECT_EQ(ui.textOf("pergunta"), QStringLiteral("Você tem novos items lançados. Deseja sair sem salvar?"));
    EXPECT_NE(byText(QStringLiteral("Atenção")), nullptr);

    ui.tapOutside();
    ui.tapNamed("salvarESairButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.failures.isEmpty(); }, 3000));
    EXPECT_EQ(notifier.failures, QStringList{QStringLiteral("Exception: servidor fora do ar")});
    EXPECT_NE(ui.find(QStringLiteral("sairSemSalvarButton")), nullptr);

    ui.tapNamed("sairSemSalvarButton");
    EXPECT_TRUE(runTask(std::move(aberto)));
    EXPECT_EQ(feitos, (QStringList{"salvar", "sair"}));
}

} // namespace
} // namespace pdv::test
