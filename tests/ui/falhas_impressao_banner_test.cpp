// The failed prints as the operator sees them: the banner over the pages and the count on the home and
// sale screens, drawn by the real QML over a database with a printer on a loopback link.
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "database/local_db/app_database.h"
#include "ui/overlays/falhas_impressao_model.h"
#include "ui/screen_audit.h"
#include "ui/ui_window.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_events.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace pdv::falhas_impressao_banner_test {
namespace {

using test::runTask;

// The constructor registers the kitchen printer, builds the model over the fixture's database and
// draws the banner and the count. A test then records refused prints, calls acompanhar() to start
// following them, and checks the QML, the model and what received() says reached the printers.
class FalhasImpressaoBannerTest : public test::PrintDbFixture {
protected:
    FalhasImpressaoBannerTest() {
        putPrinter({"p-cozinha", "Cozinha", 9101});
        FalhasImpressaoServices services;
        // The model gets functions, not finished objects, so the service is made over the
        // fixture's database and clock when the model asks for it.
        services.service = [this] { return makeFalhasImpressaoService(databases, &clock); };
        // The query is tied to both tables, so a write to either one brings the model a fresh
        // list. The tests rely on this to see a failure or a reprint without asking for a reload.
        services.watch = [this] {
            // The query keeps this bare pointer, so the database has to outlive the watch.
            AppDatabase *raw = db.get();
            return db->watch<std::vector<FalhaImpressaoPendente>>(
                {QStringLiteral("falha_impressao"), QStringLiteral("impressao_recusada")},
                [raw](sql::Connection &c) { return OrderPrintingJobDbRepository::pendingFailures(*raw, c, std::nullopt); });
        };
        model = new FalhasImpressaoModel(std::move(services));
        // Installed in the engine before the QML is created, because the two components below are
        // given no model of their own.
        FalhasImpressaoModel::installFor(ui.host.engine(), model);
        // The banner hangs from the top and the count sits at y 700 of a window 768 high, so both
        // can be seen and tapped at once.
        content = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n"
                                                   "Item {\n"
                                                   "    anchors.fill: parent\n"
                                                   "    FalhasImpressaoContador { y: 700; x: 20 }\n"
                                                   "    FalhasImpressaoBanner {\n"
                                                   "        anchors.top: parent.top\n"
                                                   "        anchors.topMargin: 8\n"
                                                   "        anchors.horizontalCenter: parent.horizontalCenter\n"
                                                   "    }\n"
                                                   "}\n"));
        // The item is created without a visual parent; its anchors.fill takes hold only once it is
        // placed in the window.
        if (auto *item = qobject_cast<QQuickItem *>(content.get())) item->setParentItem(ui.window->contentItem());
        ui.window->resize(1366, 768);
    }
    // Each QML warning gathered by the window is a failure, so a broken binding fails a test whose
    // other checks pass.
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// The kitchen refused the table's event when it was dispatched.
    void cozinhaRecusou(const char *eventId) {
        // Two steps, as in a real dispatch: the event is stored as pending, then its result is
        // written with the line refused. Sale and line are the same on each call, so the event id
        // is what makes one failure distinct from another.
        const auto pendente = test::eventoMesa(eventId, "venda-m1", {test::linhaPendente("pl-1", 2)},
                                               test::horaLocal("2026-03-10T12:00:00.000"));
        (void)runTask(events->createPrintEvent(pendente));
        // The dispatch writes the printer's configured name on each line it sent.
        auto recusada = test::naImpressora(test::linhaPendente("pl-1", 2), "p-cozinha", false);
        recusada.impressoraNome = QStringLiteral("Cozinha");
        runTask(events->updatePrintEventResult({}, QString::fromLatin1(eventId), {recusada}));
    }
    // Polls for up to 3 seconds while events run, and returns null if the item never appears, so
    // callers must check the result before using it.
    QQuickItem *shown(const char *name) {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = ui.find(QString::fromLatin1(name))) != nullptr; }, 3000);
        return item;
    }
    bool gone(const char *name) {
        return QTest::qWaitFor([&] { return ui.find(QString::fromLatin1(name)) == nullptr; }, 3000);
    }

    // Declared before the content, so the QML items are destroyed while the window and its engine
    // still exist.
    test::UiWindow ui;
    // Becomes null by itself if the model is deleted; the fixture never deletes it.
    QPointer<FalhasImpressaoModel> model;
    std::unique_ptr<QObject> content;
};

// The failure is stored before the model starts following, so this covers one already waiting at
// the start. The next test covers one that arrives later.
TEST_F(FalhasImpressaoBannerTest, aFailureShowsAtOnceNamingThePrinterAndReimprimirPrintsItOnce) {
    cozinhaRecusou("ev-1");
    model->acompanhar();

    QQuickItem *banner = shown("falhasImpressaoBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(ui.textOf("falhaImpressaoTitulo_0"), QStringLiteral("Falha ao imprimir na Cozinha"));
    const QRectF area = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
    EXPECT_TRUE(QRectF(0, 0, 1366, 768).contains(area)) << "the banner stays inside the window";
    ASSERT_NE(shown("falhasImpressaoContador"), nullptr);
    // The singular form; the next test checks the plural with two failures.
    EXPECT_EQ(model->contadorTexto(), QStringLiteral("1 impressão com falha"));

    // Closed, it leaves the count; a tap on the count opens it again.
    ui.tapNamed("falhasImpressaoFechar");
    // Closing hides the banner without settling the failure, so the count stays and can be tapped
    // on the next line.
    EXPECT_TRUE(gone("falhasImpressaoBanner"));
    ui.tapNamed("falhasImpressaoContador");
    ASSERT_NE(shown("falhasImpressaoBanner"), nullptr);

    ui.tapNamed("falhaImpressaoReimprimir_0");
    // A reprint that succeeds settles the only failure, so the banner and the count both go.
    EXPECT_TRUE(gone("falhasImpressaoBanner"));
    EXPECT_TRUE(gone("falhasImpressaoContador"));
    const auto tickets = received();
    // Exactly one ticket from one tap, on port 9101, where the fixture put the kitchen.
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0].first, 9101);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("PRODUTO PL-1")));
    // The order never came out the first time, so its ticket must not be marked as a reprint.
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("REIMPRESSAO")));
}

TEST_F(FalhasImpressaoBannerTest, aNewFailureOpensTheClosedBannerAgainWithBothListed) {
    cozinhaRecusou("ev-1");
    model->acompanhar();
    ASSERT_NE(shown("falhasImpressaoBanner"), nullptr);
    ui.tapNamed("falhasImpressaoFechar");
    EXPECT_TRUE(gone("falhasImpressaoBanner"));

    // Recorded while the model is already following, so the banner has to open again from the
    // database change alone.
    cozinhaRecusou("ev-2");
    ASSERT_NE(shown("falhasImpressaoBanner"), nullptr);
    // The row at index 1 exists only if the earlier failure is still listed beside the new one.
    EXPECT_EQ(ui.textOf("falhaImpressaoTitulo_1"), QStringLiteral("Falha ao imprimir na Cozinha"));
    EXPECT_EQ(model->contadorTexto(), QStringLiteral("2 impressões com falha"));
    EXPECT_TRUE(received().isEmpty()) << "nothing prints without a tap";
}

// A busy evening with the kitchen off: more failures than rows fit on the smallest screen the terminal
// meets. The banner keeps to the window, every printer's name reads against its background, and the last
// failure is reached by scrolling.
TEST_F(FalhasImpressaoBannerTest, manyFailuresStayInsideTheWindowReadableOnEachScreen) {
    // Ids ev-0 to ev-13 make fourteen separate failures, so the last row has index 13.
    for (int i = 0; i < 14; ++i) cozinhaRecusou(QStringLiteral("ev-%1").arg(i).toLatin1().constData());
    model->acompanhar();
    // The same banner is kept through the three sizes, so it must adapt to a resize and not only
    // open well.
    for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080), QSize(800, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()).toStdString());
        ui.window->resize(tela);
        QQuickItem *banner = shown("falhasImpressaoBanner");
        ASSERT_NE(banner, nullptr);
        // Gives the layout time to settle after the resize before anything is measured.
        QTest::qWait(100);
        const QRectF area = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(tela)).contains(area)) << "banner at " << area.y() << "+" << area.height();
        // Each finding is a failure here, whatever its kind.
        for (const test::AuditFinding &f : test::auditWindow(ui.window, {QColor(Qt::white)})) {
            ADD_FAILURE() << test::describe(f).toStdString();
        }
        QQuickItem *ultima = ui.find(QStringLiteral("falhaImpressaoReimprimir_13"));
        ASSERT_NE(ultima, nullptr);
        const QRectF botao = ultima->mapRectToScene(QRectF(0, 0, ultima->width(), ultima->height()));
        // On a screen with room for all the rows the last button is already inside the banner and
        // no scrolling is needed. Otherwise there must be a list to scroll.
        if (!area.contains(botao)) {
            QQuickItem *lista = ui.find(QStringLiteral("falhasImpressaoLista"));
            ASSERT_NE(lista, nullptr) << "the last failure is out of reach";
            // The end of the list: with 840 of content in a view of 400, contentY becomes 440.
            lista->setProperty("contentY", lista->property("contentHeight").toReal() - lista->height());
            QTest::qWait(50);
            // Measured again because the earlier rectangle dates from before the scroll.
            const QRectF depois = ultima->mapRectToScene(QRectF(0, 0, ultima->width(), ultima->height()));
            EXPECT_TRUE(area.contains(depois)) << "the last failure scrolls into the banner";
        }
    }
}

// Each kind says what failed with the printer's name; order tickets keep their long-standing wording.
TEST_F(FalhasImpressaoBannerTest, everyKindOfRefusedPrintIsNamedByWhatItWasAndReimprimirPrintsTheReceiptOnce) {
    // Each printer has its own port, so the port on a received ticket tells which one printed it.
    putPrinter({"p-caixa", "Caixa", 9102});
    putPrinter({"p-fichas", "Fichas", 9103, true, true});
    cozinhaRecusou("ev-1");
    auto fichas = test::eventoBalcao("ev-2", "venda-b1", {test::linhaPendente("pl-2", 1)});
    fichas.dataImpressao = test::horaLocal("2026-03-10T12:01:00.000");
    (void)runTask(events->createPrintEvent(fichas));
    auto ficha = test::naImpressora(test::linhaPendente("pl-2", 1), "p-fichas", false);
    ficha.impressoraNome = QStringLiteral("Fichas");
    // With this flag the title speaks of "as fichas"; the kitchen's line, without it, reads just
    // "Falha ao imprimir na Cozinha".
    ficha.isFicha = true;
    runTask(events->updatePrintEventResult({}, QStringLiteral("ev-2"), {ficha}));
    // Receipts and cash closings do not come from order events. They are recorded here with their
    // bytes ready to send, and must show in the same banner as the order tickets.
    const auto recusadas = makeImpressoesRecusadasRepository(databases);
    const QByteArray comprovante = QByteArrayLiteral("\x1b@COMPROVANTE DA MESA 12\n");
    (void)runTask(recusadas->registrar({TipoImpressao::comprovante, QStringLiteral("venda-m1"), QStringLiteral("Mesa 12"),
                                        QStringLiteral("p-caixa"), QStringLiteral("Caixa"), comprovante}));
    (void)runTask(recusadas->registrar({TipoImpressao::fechamentoCaixa, QStringLiteral("op-1"),
                                        QStringLiteral("Terminal #TERM01"), QStringLiteral("p-caixa"),
                                        QStringLiteral("Caixa"), QByteArrayLiteral("\x1b@FECHAMENTO\n")}));
    model->acompanhar();
    ASSERT_NE(shown("falhasImpressaoBanner"), nullptr);

    QStringList titulos;
    int linhaDoComprovante = -1;
    const QVariantList falhas = model->falhas();
    ASSERT_EQ(falhas.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString titulo = ui.textOf(QStringLiteral("falhaImpressaoTitulo_%1").arg(i).toLatin1().constData());
        const QString detalhe = falhas.at(i).toMap().value(QStringLiteral("detalhe")).toString();
        // Keeps only what comes before the first "·" of the detail, so a detail such as "Mesa 12 ·
        // x" is compared as "Mesa 12". One without the mark is kept whole.
        titulos << titulo + QStringLiteral(" — ") + detalhe.section(u'·', 0, 0).trimmed();
        // The row is found by its title because the test does not fix the order in which failures
        // are listed.
        if (titulo.contains(QStringLiteral("comprovante"))) linhaDoComprovante = i;
    }
    // Sorting makes the comparison independent of the list's order, so the expected titles below
    // must be in sorted order too.
    titulos.sort();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Falha ao imprimir as fichas no Fichas — Venda BALCAO01"),
                                    QStringLiteral("Falha ao imprimir na Cozinha — Mesa 12"),
                                    QStringLiteral("Falha ao imprimir o comprovante no Caixa — Mesa 12"),
                                    QStringLiteral("Falha ao imprimir o fechamento de caixa no Caixa — Terminal #TERM01")}));
    for (const test::AuditFinding &f : test::auditWindow(ui.window, {QColor(Qt::white)})) ADD_FAILURE() << test::describe(f).toStdString();

    // Still -1 if no title spoke of a receipt, and then there would be no row to tap.
    ASSERT_GE(linhaDoComprovante, 0);
    ui.tapNamed(QStringLiteral("falhaImpressaoReimprimir_%1").arg(linhaDoComprovante).toLatin1().constData());
    // Only the receipt is settled, so the four failures become three.
    ASSERT_TRUE(QTest::qWaitFor([this] { return model->count() == 3; }, 15'000));
    const auto tickets = received();
    // One ticket in all, on the "Caixa" port and with the recorded text: the reprint sent the
    // receipt and left the other failures alone.
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0].first, 9102);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("COMPROVANTE DA MESA 12")));
}

} // namespace
} // namespace pdv::falhas_impressao_banner_test
