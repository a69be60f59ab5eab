// The print history, a print's detail and the printer picker in a window: the history pushed on the app's
// router, a card reprinted, its detail opened and reprinted again, and the picker choosing a printer;
// fails on any QML warning.
#include "app/route_table.h"
#include "app_kit/app_router.h"
#include "app_kit/nav/stack_router.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "pages/impressoes/detalhe_impressao/detalhe_impressao_model.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "ui/overlays/notifier.h"
#include "ui/text_contrast.h"
#include "ui/ui_window.h"
#include "unit/pages/impressoes/impressoes_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Stores print events through the fixture, opens the QML pages over them and compares the texts
// found by object name with what was stored. SetUp builds a RootStack in the window, ties the
// router to it and goes to "/", so a history opened next stands at depth 2. A test stores its
// events before it opens the page, then calls settle() before it reads the route or the screen.
// What ends later, such as a reprint or a reload, is awaited through the notifier's sheets or
// shows(). The picker tests need no route: they place the widget straight in the window over a
// model of their own.
class ImpressoesPagesTest : public ImpressoesFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test's body, but TearDown still runs and reports the
        // warnings gathered so far.
        ASSERT_NE(ui.window, nullptr);
        m_stack = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\nRootStack { anchors.fill: parent }\n"),
                                 {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())}});
        // A view of the object m_stack owns; it is null if creation failed or the root is not an
        // item.
        stack = qobject_cast<QQuickItem *>(m_stack.get());
        ASSERT_NE(stack, nullptr);
        appRouter.init(stackRouter.get());
        stackRouter->setScreenServices(&services);
        stackRouter->attachView(ui.host.engine(), stack, [] { return nullptr; });
        // The first navigation comes last: by now the router has its services and the stack to
        // show pages on.
        stackRouter->go(QStringLiteral("/"));
    }
    void TearDown() override {
        // The router goes before the warnings are read, so one raised while it is torn down still
        // fails the test.
        stackRouter.reset();
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }
    // Waits until the stack's transition is over. The first drain lets a queued navigation begin,
    // as busy could otherwise still read false before the transition; the last one delivers what
    // its end has queued. A timeout is not reported here, so the caller's next check has to notice
    // it.
    void settle() const {
        drainEvents();
        (void)QTest::qWaitFor([this] { return !stack->property("busy").toBool(); }, 15'000);
        drainEvents();
    }
    // Polls for up to five seconds and returns as soon as the text matches, for texts that arrive
    // after the page itself. On a timeout it gives false without the text found, which is why some
    // callers print textOf() beside the failure.
    bool shows(const char *name, const QString &text) {
        return QTest::qWaitFor([&] { return ui.textOf(name) == text; }, 5000);
    }

    // Members are destroyed in reverse order, so the window and its engine, declared first,
    // outlive the stack and the router that use them.
    UiWindow ui;
    AppRouter appRouter;
    std::unique_ptr<StackRouter> stackRouter = std::make_unique<StackRouter>(createRoutes());
    std::unique_ptr<QObject> m_stack;
    QQuickItem *stack = nullptr;
};

TEST_F(ImpressoesPagesTest, aCardIsReprintedThenItsDetailReprintsAgainAndTheCardFollows) {
    store(eventoMesa("ev-1", "v-1",
                     {naImpressora(linhaPendente("a", 2, {complementoImpresso("OVO", 2)}), "p-cozinha", true)},
                     horaLocal("2026-03-10T12:00:00.000")));
    openHistoricoImpressoes(*stackRouter, TipoVenda::mesa, operador("u-gerente"), QStringLiteral("v-1"));
    settle();
    ASSERT_EQ(stackRouter->currentRouteName(), QStringLiteral("HistoricoImpressoes"));
    // The root page and the history on top of it.
    EXPECT_EQ(stackRouter->depth(), 2);
    ASSERT_TRUE(shows("contagemEventos", QStringLiteral("1 evento de impressão")))
        << ui.textOf("contagemEventos").toStdString();
    EXPECT_EQ(ui.textOf("cardStatusTexto"), QStringLiteral("Sucesso"));
    EXPECT_EQ(ui.textOf("cardProdutos"), QStringLiteral("1 produto • Produto a"));
    EXPECT_EQ(ui.textOf("cardMesaNumero"), QStringLiteral("12"));
    // The history's title and the card's printer name on white.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    ui.tapNamed("cardImprimir");
    ASSERT_TRUE(QTest::qWaitFor([this] { return notifier.sheets.size() == 1; }, 15'000));
    EXPECT_EQ(notifier.sheets.at(0), QStringLiteral("Sucesso | Pedido reimpresso com sucesso"));
    // The history page has not been opened again: the card has to pick up the new reprint by
    // itself.
    EXPECT_TRUE(shows("cardReimpressoesTitulo", QStringLiteral("Reimpressões (1)")));
    EXPECT_EQ(stackRouter->currentRouteName(), QStringLiteral("HistoricoImpressoes")) << "the button opens nothing";

    ui.tapNamed("impressaoCardArea");
    settle();
    ASSERT_EQ(stackRouter->currentRouteName(), QStringLiteral("DetalheImpressao"));
    EXPECT_TRUE(shows("infoCodigoValor", QStringLiteral("#MESAABCD")));
    EXPECT_EQ(ui.textOf("linhaComplementos"), QStringLiteral("+ 2x OVO"));
    EXPECT_TRUE(shows("reimpressaoNome", QStringLiteral("Rita Gerente")));
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    // Moves the time on, so that the second reprint does not fall at the same moment as the first.
    clock.advance(std::chrono::minutes(1));
    ui.tapNamed("reimprimirButton");
    ASSERT_TRUE(QTest::qWaitFor([this] { return notifier.sheets.size() == 2; }, 15'000));
    // The cast gives null if another page's model is on top, and the assertion stops the test
    // before the pointer is used.
    auto *detail = qobject_cast<DetalheImpressaoModel *>(stackRouter->currentPageModel());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail->vezesTexto() == QStringLiteral("2 vezes"); }, 15'000));
    // One for the reprint from the card and one for the reprint from the detail; the event stored
    // at the start adds none.
    EXPECT_EQ(received().size(), 2);

    ui.tapNamed("voltarButton");
    settle();
    EXPECT_EQ(stackRouter->currentRouteName(), QStringLiteral("HistoricoImpressoes"));
    // The history stayed below the detail, so its card must have followed a reprint made on
    // another page.
    EXPECT_TRUE(shows("cardReimpressoesTitulo", QStringLiteral("Reimpressões (2)")))
        << ui.textOf("cardReimpressoesTitulo").toStdString();
}

// The visible items of that name under the item, in the order they are laid out.
void named(QQuickItem *item, const QString &name, std::vector<QQuickItem *> &out) {
    // A hidden item ends the search of its whole branch, which loses nothing: in Qt Quick the
    // children of a hidden item are not visible either.
    if (!item->isVisible()) return;
    // An item is added before its children are searched, and siblings follow the order of
    // childItems(). The test below relies on this to pair the n-th name with the n-th quantity.
    if (item->objectName() == name) out.push_back(item);
    for (QQuickItem *child : item->childItems()) named(child, name, out);
}

// Scene coordinates let boxes with different parents be compared directly.
QRectF sceneBox(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Each printed product's lines stand one under the other, its quantity above the next product's name, at
// both screen sizes: with and without complements and notes, and with a name that wraps.
TEST_F(ImpressoesPagesTest, eachProductOfTheDetailStandsBelowThePreviousOne) {
    ProdutoPrintingEntity longo = linhaPendente("c", 1);
    longo.nome = QStringLiteral("Picanha na chapa com arroz, feijão tropeiro, farofa de ovos, vinagrete e mandioca frita "
                                "para duas pessoas");
    // Four products, each a different case: a has a note, b a complement, c the long name and no
    // print done, d nothing extra.
    store(eventoMesa("ev-1", "v-1",
                     {naImpressora(linhaPendente("a", 1, {}, {ObservacaoProdutoPrintingEntity{QStringLiteral("o1"),
                                                                                QStringLiteral("sem cebola")}}),
                                   "p-cozinha", true),
                      naImpressora(linhaPendente("b", 2, {complementoImpresso("OVO", 2)}), "p-cozinha", true),
                      naImpressora(longo, "p-cozinha", false), naImpressora(linhaPendente("d", 3), "p-cozinha", true)},
                     horaLocal("2026-03-10T12:00:00.000")));
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        // The size is set before the pages open, so they are laid out for it from the start.
        ui.window->resize(size);
        openHistoricoImpressoes(*stackRouter, TipoVenda::mesa, operador("u-gerente"), QStringLiteral("v-1"));
        settle();
        ASSERT_NE(ui.waitFor("impressaoCardArea"), nullptr);
        ui.tapNamed("impressaoCardArea");
        settle();
        ASSERT_EQ(stackRouter->currentRouteName(), QStringLiteral("DetalheImpressao"));
        ASSERT_NE(ui.waitFor("linhaNome"), nullptr);
        // The positions below are read once, without polling, so the layout is given time to come
        // to rest.
        QTest::qWait(300);

        std::vector<QQuickItem *> nomes;
        std::vector<QQuickItem *> quantidades;
        named(stack, QStringLiteral("linhaNome"), nomes);
        named(stack, QStringLiteral("linhaQuantidade"), quantidades);
        ASSERT_EQ(nomes.size(), 4u);
        // Both counts are asserted because the loop uses one index for the two lists.
        ASSERT_EQ(quantidades.size(), 4u);
        EXPECT_EQ(quantidades[0]->property("text").toString(), QStringLiteral("Qtd: 1 • Pedido"));
        for (size_t i = 0; i < nomes.size(); ++i) {
            SCOPED_TRACE(nomes[i]->property("text").toString().toStdString());
            const QRectF nome = sceneBox(nomes[i]);
            const QRectF quantidade = sceneBox(quantidades[i]);
            // The whole name is drawn in its box, and the quantity under it.
            EXPECT_GE(nome.height() + 0.5, nomes[i]->property("contentHeight").toReal());
            // Half a pixel is allowed for rounding: with the quantity's top at 100, a name ending
            // at 100.4 passes and one ending at 100.6 fails.
            EXPECT_LE(nome.bottom(), quantidade.top() + 0.5);
            if (i + 1 < nomes.size()) {
                EXPECT_LE(quantidade.bottom(), sceneBox(nomes[i + 1]).top() + 0.5)
                    << "quantidade até " << quantidade.bottom() << ", próximo nome desde " << sceneBox(nomes[i + 1]).top();
            }
        }
        // A complement or a note is drawn over no product's name nor its own quantity.
        std::vector<QQuickItem *> extras;
        named(stack, QStringLiteral("linhaComplementos"), extras);
        named(stack, QStringLiteral("linhaObservacoes"), extras);
        // The note of product a and the complement of product b; the other two products have
        // neither.
        ASSERT_EQ(extras.size(), 2u);
        for (QQuickItem *extra : extras) {
            SCOPED_TRACE(extra->property("text").toString().toStdString());
            const QRectF box = sceneBox(extra);
            EXPECT_GE(box.height() + 0.5, extra->property("contentHeight").toReal());
            for (const std::vector<QQuickItem *> *outros : {&nomes, &quantidades}) {
                for (QQuickItem *outro : *outros) {
                    // Boxes that do not meet give an empty rectangle of height 0, so items side by
                    // side pass as well as items one under the other.
                    const QRectF sobre = box.intersected(sceneBox(outro));
                    EXPECT_LE(sobre.height(), 0.5) << "sobre " << outro->property("text").toString().toStdString();
                }
            }
        }
        // Pictures are saved only when the variable names a directory, for example as
        // detalhe_impressao_1366x768.png in the first round.
        if (const QString dir = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            ui.window->grabWindow().save(
                QStringLiteral("%1/detalhe_impressao_%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
        }
        // Back to the root, so the next size opens the history from the same starting point.
        stackRouter->go(QStringLiteral("/"));
        settle();
    }
}

TEST_F(ImpressoesPagesTest, anEmptyHistoryAndAFailedOneLoadWithoutWarnings) {
    // Nothing has been stored yet, so this history is empty.
    openHistoricoImpressoes(*stackRouter, TipoVenda::balcao, operador("u-garcom"));
    settle();
    EXPECT_NE(ui.waitFor("historicoVazio"), nullptr);
    EXPECT_EQ(ui.textOf("listaVaziaText"), QStringLiteral("Nenhuma impressão encontrada no histórico recente"));

    ui.tapNamed("voltarButton");
    settle();
    EXPECT_EQ(stackRouter->depth(), 1);

    // Opened again, it fails on the reprints of the event it finds.
    store(eventoBalcao("ev-b", "v-b", {naImpressora(linhaPendente("a", 1), "p-cozinha", true)}));
    // With the table renamed, reading the reprints fails while the event itself is still there to
    // be found.
    c().execute(QStringLiteral("ALTER TABLE reprint_log RENAME TO guardado"));
    openHistoricoImpressoes(*stackRouter, TipoVenda::balcao, operador("u-garcom"));
    settle();
    EXPECT_NE(ui.waitFor("historicoErro"), nullptr);
    // Only the fixed beginning is compared, as the rest carries the text of the error.
    EXPECT_TRUE(ui.textOf("historicoErroTexto").startsWith(QStringLiteral("Erro ao carregar histórico: ")));
    // The table gets its name back before the retry, so the same page can recover without being
    // opened again.
    c().execute(QStringLiteral("ALTER TABLE guardado RENAME TO reprint_log"));
    ui.tapNamed("tentarNovamenteButton");
    EXPECT_TRUE(shows("cardVenda", QStringLiteral("Venda #BALCAO01")));
}

TEST_F(ImpressoesPagesTest, aPrintThatCantBeReadIsLeftOutAndTheLineSaysSo) {
    store(eventoBalcao("ev-b", "v-b", {naImpressora(linhaPendente("a", 1), "p-cozinha", true)}));
    store(eventoBalcao("ev-ruim", "v-c", {naImpressora(linhaPendente("b", 1), "p-cozinha", true)}));
    // Puts a word where a number is expected, in the lines of ev-ruim alone, so one of the two
    // stored events can't be read.
    c().execute(QStringLiteral("UPDATE produto_printing SET quantidade = 'muito' WHERE order_printing_job_id = 'ev-ruim'"));
    openHistoricoImpressoes(*stackRouter, TipoVenda::balcao, operador("u-garcom"));
    settle();
    ASSERT_TRUE(shows("omitidosTexto", QStringLiteral("1 impressão não pôde ser lida e foi omitida.")))
        << ui.textOf("omitidosTexto").toStdString();
    // The count covers the event that could be read, not the two stored, and the error view stays
    // away because the rest of the list is good.
    EXPECT_EQ(ui.textOf("contagemEventos"), QStringLiteral("1 evento de impressão"));
    EXPECT_EQ(ui.textOf("cardVenda"), QStringLiteral("Venda #BALCAO01"));
    EXPECT_EQ(ui.find(QStringLiteral("historicoErro")), nullptr);
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});
}

TEST_F(ImpressoesPagesTest, thePickerChoosesAPrinterAndItsLayout) {
    QStringList escolhas;
    SelectPrinterFromListModel::Options options;
    options.showPrintMode = true;
    // co_return makes the lambda a coroutine and so gives it a task to return. The printer is
    // taken by value, which puts a copy in the coroutine's own frame.
    options.onPrintWithMode = [&escolhas](ImpressoraEntityStruct impressora, bool isDetalhada) -> QCoro::Task<> {
        escolhas << impressora.nome() + (isDetalhada ? QStringLiteral(" detalhada") : QStringLiteral(" resumida"));
        co_return;
    };
    // Declared before the picker, so the widget is destroyed first and never outlives its model.
    SelectPrinterFromListModel model(databases, notifier, std::move(options));
    int closes = 0;
    QObject::connect(&model, &SelectPrinterFromListModel::closeRequested, [&closes] { ++closes; });
    auto picker = ui.host.create(
        QByteArrayLiteral("import QtQuick\nimport Pdv\nSelectPrinterFromListWidget { anchors.centerIn: parent }\n"),
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
         {QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}});
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(ui.waitFor("impressoraRow2"), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("modoImpressao")), nullptr);
    // The printers' names in the picker.
    EXPECT_EQ(pdv::test::unreadableTexts(ui.window), QStringList{});

    // Nothing is chosen yet, so this tap has to bring a warning and must not reach the callback.
    ui.tapNamed("imprimirButton");
    EXPECT_TRUE(QTest::qWaitFor([this] { return notifier.sheets.size() == 1; }, 15'000));
    ui.tapNamed("impressoraRow1");
    ui.tapNamed("detalhadaButton");
    ui.tapNamed("imprimirButton");
    // The list must hold exactly this one entry, which also proves that the first tap on print
    // chose nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return escolhas == QStringList{"Bar detalhada"}; }, 15'000))
        << escolhas.join(u',').toStdString();
    ui.tapNamed("cancelarButton");
    // Counted since the model was made, so neither tap on print asked for the picker to close.
    EXPECT_EQ(closes, 1);
}

// The warning is a real sheet here: the tap that closes it is the operator choosing a printer, and counts.
TEST_F(ImpressoesPagesTest, theTapThatClosesTheNoPrinterWarningChoosesThePrinter) {
    FakeRouter janela;
    janela.setWindow(ui.window);
    // Hides the fixture's router of the same name: the notifier below works over one tied to this
    // test's window.
    AppRouter appRouter;
    appRouter.init(&janela);
    Notifier avisos(ui.host.engine(), appRouter, clock);
    QStringList escolhas;
    SelectPrinterFromListModel::Options options;
    options.onPrinterSelected = [&escolhas](ImpressoraEntityStruct impressora) -> QCoro::Task<> {
        escolhas << impressora.nome();
        co_return;
    };
    SelectPrinterFromListModel model(databases, avisos, std::move(options));
    auto picker = ui.host.create(
        QByteArrayLiteral("import QtQuick\nimport Pdv\nSelectPrinterFromListWidget { anchors.centerIn: parent }\n"),
        {{QStringLiteral("parent"), QVariant::fromValue<QObject *>(ui.window->contentItem())},
         {QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}});
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(ui.waitFor("impressoraRow2"), nullptr);

    ui.tapNamed("imprimirButton");
    ASSERT_NE(ui.waitFor("notifyBanner"), nullptr);
    EXPECT_EQ(ui.textOf("notifyTitle"), QStringLiteral("Selecione uma impressora"));
    // The row is tapped once, while the banner is up. If the banner swallowed the tap, the next
    // print would find no printer and the list would stay empty.
    ui.tapNamed("impressoraRow1");
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.find(QStringLiteral("notifyBanner")) == nullptr; }, 15'000));
    ui.tapNamed("imprimirButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return escolhas == QStringList{QStringLiteral("Bar")}; }, 15'000))
        << escolhas.join(u',').toStdString();
}

} // namespace
} // namespace pdv::test
