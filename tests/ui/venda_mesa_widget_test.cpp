// The table-sale screen, its sales bar and the unsaved-items dialog in a window: what they show, and that
// their controls reach the models; any QML warning fails.
#include "app_kit/app_router.h"
#include "components/has_new_items_to_save_dialog/has_new_items_to_save_dialog_model.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/text_contrast.h"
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !router.replaced.empty(); }, 15'000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasVenda(); }, 15'000));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->navBarSales()->notReady(); }, 15'000));
}

// A product whose group asks for one choice, launched by its tile and taken to the real sheet: "Confirmar"
// is refused and says what is missing, a tap past the maximum says so, the choice confirms; "Cancelar" or Esc
// on a just launched one takes it back out.
TEST_F(VendaMesaWidgetTest, aMandatoryComplementIsAskedForAndACancelledLaunchLeavesTheTable) {
    ui.window->resize(1366, 768);
    AppRouter appRouter;
    appRouter.init(&router);
    DialogHost host(ui.host.engine(), appRouter, notifier);
    edicao.folhaReal = &host;
    edicao.bordaObrigatoria();
    cardapioReal = true;
    auto model = modelo({garcom.toStruct(), std::nullopt, true, vendaMesaVazia()});
    std::unique_ptr<QObject> page = place(*model);
    ASSERT_NE(page, nullptr) << ui.warnings().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->mesaReady() && model->produtos()->rowCount() == 2; }, 15'000));
    const auto lancaPizza = [&] {
        QQuickItem *pizza = byText(QStringLiteral("Pizza Calabresa"));
        ASSERT_NE(pizza, nullptr);
        QTest::qWait(300);
        ui.tap(pizza);
        ASSERT_NE(ui.waitFor("complementsSheet"), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoNome0") == QStringLiteral("Catupiry"); }, 15'000));
    };

    ASSERT_NO_FATAL_FAILURE(lancaPizza());
    EXPECT_EQ(model->lancados()->rowCount(), 1);
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsAviso")) != nullptr; }, 15'000));
    EXPECT_EQ(ui.textOf("complementsAvisoTexto"), QStringLiteral("Escolha ao menos 1 em Bordas"));
    EXPECT_NE(ui.find(QStringLiteral("complementsSheet")), nullptr);
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
    ui.tapNamed("complementoCard0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("complementsAviso")), nullptr);
    ui.tapNamed("complementoCard1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.textOf("complementsAvisoTexto") == QStringLiteral("Máximo de 1 em Bordas"); },
                                15'000));
    EXPECT_EQ(ui.find(QStringLiteral("complementoQuantidade1")), nullptr);
    ui.tapNamed("confirmarButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 15'000));
    // The sheet's sale reaches the screen once the sheet has finished closing.
    const QStringList escolhida{QStringLiteral("Pizza Calabresa[1x Catupiry]")};
    ASSERT_TRUE(QTest::qWaitFor([&] { return linhasComComplementos(*model) == escolhida; }, 15'000))
        << linhasComComplementos(*model).join(u'|').toStdString();

    // Cancelled, then Esc: each launch goes, the first line stays.
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancelar");
        ASSERT_NO_FATAL_FAILURE(lancaPizza());
        EXPECT_EQ(model->lancados()->rowCount(), 2);
        if (esc)
            QTest::keyClick(ui.window, Qt::Key_Escape);
        else
            ui.tapNamed("cancelarButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("complementsSheet")) == nullptr; }, 15'000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->lancados()->rowCount() == 1; }, 15'000));
        EXPECT_EQ(linhasComComplementos(*model), escolhida);
    }
}

// A line the kitchen has shows its steppers greyed out, and a tap there only tells why; a new line's are live.
TEST_F(VendaMesaWidgetTest, theSteppersOfALineAlreadySentLookDisabled) {
    ui.window->resize(1366, 768);
    VendaEntityStruct venda = vendaDeMesa("20,00", 2);
    std::vector<ProdutoLancadoEntityStruct> linhas = venda.produtosLancados();
    linhas.front().setLancadoPreviamente(true);
    venda.setProdutosLancados(linhas);
    auto model = modelo({garcom.toStruct(), std::nullopt, true, venda});
    std::unique_ptr<QObject> page = place(*model);
    ASSERT_NE(page, nullptr) << ui.warnings().join(u'\n').toStdString();
    QQuickItem *expedida = nullptr;
    QQuickItem *nova = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        expedida = ui.find(QStringLiteral("lancadoRow0"));
        nova = ui.find(QStringLiteral("lancadoRow1"));
        return expedida && nova;
    }, 15'000));
    for (const char *nome : {"lancadoMais", "lancadoMenos"}) {
        SCOPED_TRACE(nome);
        QQuickItem *bloqueado = expedida->findChild<QQuickItem *>(QString::fromLatin1(nome));
        QQuickItem *livre = nova->findChild<QQuickItem *>(QString::fromLatin1(nome));
        ASSERT_TRUE(bloqueado && livre);
        // What is drawn: a grey key with a faded sign against the white one with a dark sign.
        EXPECT_EQ(livre->property("color").value<QColor>(), QColor(Qt::white));
        EXPECT_NE(bloqueado->property("color").value<QColor>(), livre->property("color").value<QColor>());
        QQuickItem *sinalBloqueado = bloqueado->childItems().value(0);
        QQuickItem *sinalLivre = livre->childItems().value(0);
        ASSERT_TRUE(sinalBloqueado && sinalLivre);
        const QColor apagado = sinalBloqueado->property("color").value<QColor>();
        const QColor escuro = sinalLivre->property("color").value<QColor>();
        EXPECT_GT(apagado.lightness(), escuro.lightness() + 100) << apagado.name().toStdString();
    }
    QQuickItem *mais = expedida->findChild<QQuickItem *>(QStringLiteral("lancadoMais"));
    ui.tap(mais);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.errors.isEmpty(); }, 15'000));
    EXPECT_EQ(dialogs.errors.value(0), QStringLiteral("Não é possível alterar um produto lançado previamente."));
    EXPECT_EQ(model->venda()->produtosLancados().front().quantidade(), 1);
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

    // The keys open on the choice that keeps the items: Enter saves, it never throws them away.
    QQuickItem *salvarESair = ui.find(QStringLiteral("salvarESairButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QQuickItem *foco = ui.window->activeFocusItem();
        return foco && (foco == salvarESair || salvarESair->isAncestorOf(foco));
    }, 15'000));
    QTest::keyClick(ui.window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.failures.isEmpty(); }, 15'000));
    EXPECT_EQ(feitos, QStringList{QStringLiteral("salvar")});
    notifier.failures.clear();

    ui.tapOutside();
    ui.tapNamed("salvarESairButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.failures.isEmpty(); }, 15'000));
    EXPECT_EQ(notifier.failures, QStringList{QStringLiteral("Exception: servidor fora do ar")});
    EXPECT_NE(ui.find(QStringLiteral("sairSemSalvarButton")), nullptr);

    ui.tapNamed("sairSemSalvarButton");
    EXPECT_TRUE(runTask(std::move(aberto)));
    EXPECT_EQ(feitos, (QStringList{"salvar", "salvar", "sair"}));
}

} // namespace
} // namespace pdv::test
