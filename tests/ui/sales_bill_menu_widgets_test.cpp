// The bill, the identification dialog and the sales menu in a window: what they show, and that their
// controls reach the models; any QML warning fails.
#include "app_kit/app_router.h"
#include "backend/schema/structs/pagamento_structs.h"
#include "components/conta_venda/conta_venda_model.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/sales_widgets/identify_venda/identify_venda_model.h"
#include "support/run_task.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/ui_window.h"
#include "unit/core/venda/venda_builders.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv {
namespace {

/// Four payments, as the bill lists them; only their means' names and values count here.
std::vector<PagamentoEntityStruct> widgetsPagamentos() {
    std::vector<PagamentoEntityStruct> pagamentos;
    for (const char *meio : {"Dinheiro", "Pix", "Débito", "Crédito"}) {
        // The names arrive as UTF-8 bytes in plain `const char *`, so they go through `fromUtf8`;
        // the accents of "Débito" and "Crédito" depend on it.
        pagamentos.push_back(PagamentoEntityStruct(
            {.valor = 1.0, .meioPagamento = MeioPagamentoEntityStruct({.nome = QString::fromUtf8(meio)})}));
    }
    return pagamentos;
}

// A sale with two lines of different products, no payments and nothing left to pay. It is loaded
// as an entity and turned into a struct by the presenter. The second line's quantity of 1.25 gives
// the bill a wide "1,25x" to lay out beside a plain "1x".
VendaEntityStruct widgetsVenda() {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("venda-w");
    f.codigoVenda = QStringLiteral("CODIGOWW");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = {test::linha({.id = "l1", .valor = 10, .lancadoPreviamente = true, .nome = "X-Burguer"}),
                             test::linha({.id = "l2", .valor = 7, .produtoId = "prod-2", .nome = "Suco", .quantidade = 1.25})},
        .dataUltimoProdutoLancado = test::utc("2026-01-01T10:00:00.000Z")});
    f.abertoPor = test::usuario("abriu");
    f.dataCriacao = test::utc("2026-01-01T10:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    VendaEntityStruct v = VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
    // Set after the presenter has run, so this value stands whatever total it worked out. With 0
    // the bill has no remaining-total line, which the first test checks.
    v.setTotalNaoPago(0);
    return v;
}

/// Places a view of the module made from `qml` across the window, with the model as its `model`.
std::unique_ptr<QObject> widgetsPlace(test::UiWindow &ui, const char *qml, QObject *model) {
    // The model lives on the test's stack, so the QML engine is told never to delete it; a garbage
    // collection could otherwise free an object it doesn't own.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    std::unique_ptr<QObject> view =
        ui.host.create(QByteArray("import QtQuick\nimport Pdv\n") + qml, {{QStringLiteral("model"), QVariant::fromValue(model)}});
    // A view that failed to load is null, the cast of null is null too, and the null goes back to
    // the caller, which asserts on it and prints the QML warnings.
    if (auto *item = qobject_cast<QQuickItem *>(view.get())) {
        // Only the visual parent is set, without which the item would not be drawn or reachable by
        // taps. The returned pointer still owns the view, so it must outlive every tap.
        item->setParentItem(ui.window->contentItem());
        item->setPosition({20, 20});
    }
    return view;
}

TEST(SalesBillWidgets, theBillShowsItsRowsAndPaymentsAndOpensThePicker) {
    test::UiWindow ui;
    VirtualTime clock;
    test::FakeNotifier notifier;
    test::FixedDatabaseSource semBanco;
    ContaVendaModel model({clock, notifier, semBanco, {}}, widgetsVenda());
    // Declared after the model, so it is destroyed first and its bindings never look at a model
    // that is gone.
    std::unique_ptr<QObject> view = widgetsPlace(ui, "ContaVendaWidget { width: 480; height: 650 }", &model);
    ASSERT_NE(view, nullptr) << ui.warnings().join('\n').toStdString();
    // The signal is looked up by its text because the view is held as a plain `QObject`, with no
    // C++ class here to take a signal pointer from.
    QSignalSpy fechar(view.get(), SIGNAL(closeRequested()));

    EXPECT_EQ(ui.find(QStringLiteral("contaVazia")), nullptr);
    QQuickItem *quantidade = ui.find(QStringLiteral("contaGrupoQuantidade"));
    ASSERT_NE(quantidade, nullptr);
    EXPECT_EQ(quantidade->property("text").toString(), QStringLiteral("1x"));
    EXPECT_EQ(quantidade->width(), 50);   // "1,25x" sets the column
    EXPECT_NE(ui.find(QStringLiteral("produtoExpedido")), nullptr);
    // The fixture has no payments and an unpaid total of 0, so neither the payment list nor the
    // remaining total may exist. The next test sets both and expects the opposite.
    EXPECT_EQ(ui.find(QStringLiteral("contaPagamentos")), nullptr);
    EXPECT_EQ(ui.find(QStringLiteral("contaTotalRestante")), nullptr);

    ui.tapNamed("contaImprimir");
    EXPECT_NE(ui.waitFor("selectPrinterFromList"), nullptr);
    EXPECT_NE(model.picker(), nullptr);
    // Its close control gives the picker up; the bill stays.
    ui.tapNamed("closeButton");
    // The picker leaves the window some time after the tap, hence the wait. It also has to be gone
    // before `closeButton` is tapped again, since the bill's own control has the same name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("selectPrinterFromList")) == nullptr; }, 15'000));
    EXPECT_EQ(model.picker(), nullptr);
    // Still 0 here proves that the tap on `closeButton` reached the picker and not the bill
    // underneath.
    EXPECT_EQ(fechar.count(), 0);
    ui.tapNamed("contaCancelar");
    ui.tapNamed("closeButton");
    // Nothing in this test acts on the signal, so the bill stays up and both of its controls can
    // be tapped in turn: 0 before, one for cancel, one for close.
    EXPECT_EQ(fechar.count(), 2);
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

TEST(SalesBillWidgets, anEmptyBillSaysSoAndShowsFourPaymentsWhole) {
    test::UiWindow ui;
    VirtualTime clock;
    test::FakeNotifier notifier;
    test::FixedDatabaseSource semBanco;
    // A default sale has no lines; only payments and an unpaid total are added, so the empty
    // notice and the payment list have to show together.
    VendaEntityStruct vazia;
    vazia.setPagamentos(widgetsPagamentos());
    vazia.setTotalNaoPago(2);
    ContaVendaModel model({clock, notifier, semBanco, {}}, vazia);
    std::unique_ptr<QObject> view = widgetsPlace(ui, "ContaVendaWidget { width: 480 }", &model);
    ASSERT_NE(view, nullptr) << ui.warnings().join('\n').toStdString();
    EXPECT_EQ(ui.textOf("contaVazia"), QStringLiteral("Nenhum item na conta"));
    EXPECT_EQ(ui.textOf("contaTotal"), QStringLiteral("R$ 0,00"));
    QQuickItem *pagamentos = ui.find(QStringLiteral("contaPagamentos"));
    ASSERT_NE(pagamentos, nullptr);
    // Four payments show whole, the fourth line not cut.
    EXPECT_EQ(pagamentos->height(), 88);
    EXPECT_FALSE(pagamentos->property("interactive").toBool());
    EXPECT_NE(ui.find(QStringLiteral("contaTotalRestante")), nullptr);
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

/// Every visible item of that name under `under`, in drawing order.
void widgetsNamed(QQuickItem *under, const QString &name, QList<QQuickItem *> &found) {
    // An item under an invisible parent counts as invisible too, so the whole branch can be
    // skipped without losing a match.
    if (!under->isVisible()) return;
    if (under->objectName() == name) found << under;
    // Goes down the visual tree and keeps searching below a match. Matches are appended, so the
    // caller passes an empty list if it means to count them.
    for (QQuickItem *child : under->childItems()) widgetsNamed(child, name, found);
}

// The item's own rectangle in window coordinates, with the offsets of its ancestors added: a 480
// by 650 view placed at (20, 20) gives (20, 20, 480, 650). Rectangles of unrelated items can then
// be compared directly.
QRectF widgetsSceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// Why the item is not shown whole: outside the window, or cut by an ancestor that clips; empty when whole.
QString widgetsCut(const QQuickItem *item) {
    const QRectF area = widgetsSceneRect(item);
    // Comes first so that a collapsed item is reported as having no size, not as lying outside the
    // window.
    if (area.isEmpty()) return QStringLiteral("sem tamanho");
    if (!QRectF(QPointF(0, 0), item->window()->size()).contains(area)) return QStringLiteral("fora da janela");
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        // Only an ancestor that clips can hide part of the item; spilling over one that doesn't is
        // still drawn. The walk starts at the parent, so the nearest ancestor that cuts is the one
        // named.
        if (p->clip() && !widgetsSceneRect(p).contains(area)) {
            return QStringLiteral("cortado por ") + (p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                                                : p->objectName());
        }
    }
    return {};
}

// The bill as the sale screen opens it, on the smallest window the terminal meets: both of the sale's lines
// read whole inside the dialog.
TEST(SalesBillWidgets, theBillDialogShowsBothLinesWholeAt1366x768) {
    test::UiWindow ui;
    // Resized before the dialog opens, so that it is laid out for this size from the start.
    ui.window->resize(1366, 768);
    test::FakeRouter fakeRouter;
    // The window reaches the dialogs through this chain: the fake router holds it, the router is
    // initialised with the fake, and the dialog host takes the router.
    fakeRouter.setWindow(ui.window);
    AppRouter router;
    router.init(&fakeRouter);
    test::IgnoringReporter reporter;
    DialogHost dialogs{ui.host.engine(), router, reporter};
    VirtualTime clock;
    test::FakeNotifier notifier;
    test::FixedDatabaseSource semBanco;
    // The task stays pending while the dialog is open, so it is kept here and only run to its end
    // after the cancel tap below.
    QCoro::Task<> aberta = openContaVenda(dialogs, {clock, notifier, semBanco, {}}, widgetsVenda());
    QQuickItem *conta = ui.waitFor("contaVenda");
    ASSERT_NE(conta, nullptr) << ui.warnings().join('\n').toStdString();
    // The picture is taken only when the variable names a directory, and a failed save does not
    // fail the test.
    if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        ui.window->grabWindow().save(QDir(dir).filePath(QStringLiteral("conta_1366x768.png")));
    }

    QList<QQuickItem *> grupos;
    widgetsNamed(conta, QStringLiteral("contaGrupo"), grupos);
    // The two lines are of different products and so make two groups. It must be fatal, as the
    // loop below would pass without checking anything on an empty list.
    ASSERT_EQ(grupos.size(), 2);
    const QRectF dialogo = widgetsSceneRect(conta);
    for (QQuickItem *grupo : grupos) {
        const auto *nome = grupo->findChild<QQuickItem *>(QStringLiteral("contaGrupoNome"));
        ASSERT_NE(nome, nullptr);
        const std::string quem = nome->property("text").toString().toStdString();
        EXPECT_EQ(widgetsCut(grupo), QString()) << quem;
        // Needed beside `widgetsCut`, which accepts a row that spills out of a dialog that doesn't
        // clip, as long as it stays in the window.
        EXPECT_TRUE(dialogo.contains(widgetsSceneRect(grupo))) << quem;
        EXPECT_FALSE(nome->property("truncated").toBool()) << quem;
        // An empty text is never truncated, so the check above would pass on a name that shows
        // nothing; a width above 0 rules that out.
        EXPECT_GT(nome->property("contentWidth").toReal(), 0) << quem;
    }
    EXPECT_EQ(widgetsCut(ui.find(QStringLiteral("contaImprimir"))), QString());

    ui.tapNamed("contaCancelar");
    test::runTask(std::move(aberta));
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

TEST(SalesBillWidgets, theIdentificationFieldClearsAndSavesWhatWasTyped) {
    test::UiWindow ui;
    test::FakeNotifier notifier;
    VendaEntityStruct venda = widgetsVenda();
    venda.setIdentificacao(QStringLiteral("Mesa 4"));
    // Stands in for the save: it puts the text it was given on the sale and returns it, so the
    // result shows exactly what the model passed on. The parameters are taken by value, which
    // keeps them alive in the coroutine.
    IdentifyVendaModel model({[](VendaEntityStruct v, QString t) -> QCoro::Task<VendaEntityStruct> {
                                  v.setIdentificacao(t);
                                  co_return v;
                              },
                              notifier},
                             venda);
    std::unique_ptr<QObject> view = widgetsPlace(ui, "IdentifyVendaWidget { width: 500 }", &model);
    ASSERT_NE(view, nullptr) << ui.warnings().join('\n').toStdString();
    QSignalSpy fechou(&model, &IdentifyVendaModel::closeRequested);

    EXPECT_EQ(ui.textOf("identificacaoField"), QStringLiteral("Mesa 4"));
    ui.tapNamed("identificacaoLimpar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("identificacaoField").isEmpty(); }, 15'000));
    EXPECT_EQ(ui.find(QStringLiteral("identificacaoLimpar")), nullptr);

    // The keys below are sent to the window, which hands them to whatever has focus, so the field
    // is tapped first.
    ui.tapNamed("identificacaoField");
    // The spaces around the name are deliberate: both the field's text and the saved sale must
    // keep them, so trimming at either step fails.
    for (const char c : QByteArray(" Ana ")) QTest::keyClick(ui.window, c);
    EXPECT_EQ(model.identificacao()->text(), QStringLiteral(" Ana "));
    ui.tapNamed("identificacaoSalvar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fechou.count() == 1; }, 15'000));
    ASSERT_TRUE(model.resultado().has_value());
    EXPECT_EQ(model.resultado()->updatedVenda().identificacao(), QStringLiteral(" Ana "));

    ui.tapNamed("identificacaoCancelar");
    // One close from the save and one from the cancel; the view is still there after the first
    // because nothing here removes it.
    EXPECT_EQ(fechou.count(), 2);
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

TEST(SalesBillWidgets, theSalesMenuListsItsEntriesInOrderAndAnswersTheirIntents) {
    test::UiWindow ui;
    std::unique_ptr<QObject> menu = ui.host.create("import QtQuick\nimport Pdv\nFloatingSalesMenuWidget {}\n");
    auto *item = qobject_cast<QQuickItem *>(menu.get());
    ASSERT_NE(item, nullptr) << ui.warnings().join('\n').toStdString();
    item->setParentItem(ui.window->contentItem());
    item->setPosition({20, 20});
    QSignalSpy dispatched(item, SIGNAL(dispatched(QVariant)));
    QTest::qWait(400);   // past the entrance

    // Label and intent in the order shown. The intents do not follow the positions, so an entry
    // that sent its index would be caught: the one at index 2 must send 3.
    const std::pair<const char *, int> entries[] = {
        {"Nomear Venda", 0}, {"Histórico de Impressão", 2}, {"Histórico de Vendas", 3}, {"Cancelar Venda", 1},
    };
    const QQmlListReference items(item, "items");
    ASSERT_EQ(items.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items.at(i)->property("label").toString(), QString::fromUtf8(entries[i].first));
        EXPECT_EQ(items.at(i)->property("intent").toInt(), entries[i].second);
    }
    EXPECT_EQ(items.at(0)->property("hint").toString(), QStringLiteral("Nomear Venda"));

    QQuickItem *vendas = ui.find(QStringLiteral("menuEntry2"));
    ASSERT_NE(vendas, nullptr);
    QQuickItem *button = nullptr;
    // Searched inside this entry only, so the tap can't land on the button of another one.
    for (QQuickItem *child : vendas->findChildren<QQuickItem *>()) {
        if (child->objectName() == QStringLiteral("menuButton")) button = child;
    }
    ASSERT_NE(button, nullptr);
    ui.tap(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dispatched.count() == 1; }, 15'000));
    EXPECT_EQ(dispatched.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(ui.warnings().isEmpty()) << ui.warnings().join('\n').toStdString();
}

} // namespace
} // namespace pdv
