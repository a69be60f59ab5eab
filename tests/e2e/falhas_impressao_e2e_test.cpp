// A kitchen printer that refuses during a table save, over real sockets to the loopback back office's
// printer sinks: the operator is told at once, by name, and "Reimprimir" prints the ticket once when the
// printer takes jobs again.
#include "core/job/domain/entities/job_entity.h"
#include "core/print/application/jobs/handlers/print_order_job_handler.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/factories/make_order_print_dispatcher.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "database/local_db/app_database.h"
#include "shared/helpers/json.h"
#include "support/back_office_peer.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"
#include "ui/overlays/falhas_impressao_model.h"
#include "ui/ui_window.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_events.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Drives a print job into a printer that refuses it and follows the failure to the screen and back
// to paper. The suite shares one back office peer, while each test gets its own window, model and
// database fixture. The job handler runs directly inside the test; the failure it leaves in the
// database reaches the model through a watched query, and the banner shows it. Tapping the
// banner's button is what sends the ticket again, so the printer's mode has to be changed before
// the tap.
class FalhasImpressaoSinks : public PrintDbFixture {
protected:
    // The peer is created only where it can run. Otherwise the pointer stays null, and SetUp skips
    // before its first use of it.
    static void SetUpTestSuite() {
        if (BackOfficePeer::unavailableReason().isEmpty()) peer = new BackOfficePeer();
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    // The skip has to come first because it returns from SetUp before the null peer would be
    // dereferenced. TearDown still runs after a skip.
    void SetUp() override {
        const QString reason = BackOfficePeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(peer->started()) << peer->output().toStdString();
        ASSERT_TRUE(peer->reset());
        // Real connections to the sinks, in place of the fixture's fake links.
        ThermalPrinterProvider::configure({&clock, {}, nullptr});
        putPrinter({"p-cozinha", "Cozinha", peer->printerPort(QStringLiteral("Cozinha"))});
        // This route ties prod-1 to the kitchen printer. The line built in salvaAMesa carries the
        // same product id, which is how its ticket finds this printer.
        route("p-cozinha", "prod-1");
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(mesa({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));

        FalhasImpressaoServices services;
        services.service = [this] { return makeFalhasImpressaoService(databases, &clock); };
        // The query is tied to the falha_impressao table, so a failure written by the handler
        // reaches the model without the test refreshing anything. It captures the raw database
        // pointer, so the database must outlive the watch.
        services.watch = [this] {
            AppDatabase *raw = db.get();
            return db->watch<std::vector<FalhaImpressaoPendente>>(
                {QStringLiteral("falha_impressao")},
                [raw](sql::Connection &c) { return OrderPrintingJobDbRepository::pendingFailures(*raw, c, std::nullopt); });
        };
        model = new FalhasImpressaoModel(std::move(services));
        FalhasImpressaoModel::installFor(ui.host.engine(), model);
        content = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n"
                                                   "Item {\n"
                                                   "    anchors.fill: parent\n"
                                                   "    FalhasImpressaoBanner { anchors.top: parent.top; anchors.horizontalCenter: parent.horizontalCenter }\n"
                                                   "}\n"));
        // An item created from a component has no visual parent. Until it gets one it is not drawn
        // in the window, and its anchors.fill has nothing to fill.
        if (auto *item = qobject_cast<QQuickItem *>(content.get())) item->setParentItem(ui.window->contentItem());
        model->acompanhar();
    }
    void TearDown() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// The table's save: its pending event, printed by the job the save enqueues.
    void salvaAMesa() {
        auto linha = linhaPendente("pl-1", 2);
        linha.produtoId = QStringLiteral("prod-1");
        linha.nome = QStringLiteral("Filé à parmegiana");
        const auto pendente = eventoMesa("ev-1", "venda-m1", {linha}, horaLocal("2026-03-10T12:00:00.000"));
        (void)runTask(events->createPrintEvent(pendente));
        PrintOrderJobHandler handler{
            [this](PersistenceLocation location) {
                return makeOrderPrintFacade(location, databases, {}, makeOrderPrintDispatcher(databases, &clock));
            },
            [this](PersistenceLocation) { return std::make_shared<OrderPrintSyncFacade>(events, nullptr, false, clock); },
            [this] { return events; }};
        // The job carries the event both as JSON and by its id, ev-1, so both must describe the
        // event stored above.
        runTask(handler.call(PrintOrderJobFactory::createNow(QStringLiteral("venda-m1"), QStringLiteral("local"), false,
                                                             clock, sql::JsonMap(pendente.toJson()), QStringLiteral("ev-1"))));
    }

    UiWindow ui;
    QPointer<FalhasImpressaoModel> model;
    // Declared after the window, so it is destroyed first, while the engine that created it still
    // exists.
    std::unique_ptr<QObject> content;
    static inline BackOfficePeer *peer = nullptr;
};

TEST_F(FalhasImpressaoSinks, aRefusedKitchenIsNamedAtOnceAndReimprimirPrintsTheTicketOnceItAcceptsAgain) {
    ASSERT_TRUE(peer->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("refuse")));
    salvaAMesa();

    QQuickItem *titulo = nullptr;
    // The lambda stores the item as it polls, so titulo is set once the wait succeeds. It is read
    // before the reprint, which removes the banner.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (titulo = ui.find(QStringLiteral("falhaImpressaoTitulo_0"))) != nullptr; }, 15'000));
    EXPECT_EQ(titulo->property("text").toString(), QStringLiteral("Falha ao imprimir na Cozinha"));
    // Nothing was printed on the refused attempt, so the single job counted later can only come
    // from the reprint.
    EXPECT_TRUE(peer->printerJobs(QStringLiteral("Cozinha")).isEmpty());

    ASSERT_TRUE(peer->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("none")));
    ui.tapNamed("falhaImpressaoReimprimir_0");
    ASSERT_TRUE(waitUntil([] { return peer->printerJobs(QStringLiteral("Cozinha")).size() == 1; }, 10000));
    const QString ticket = peer->printedJob(QStringLiteral("Cozinha"), 0);
    // The ticket prints names in capitals without accents: "Filé à parmegiana" comes out as "FILE
    // A PARMEGIANA".
    EXPECT_TRUE(ticket.contains(QStringLiteral("FILE A PARMEGIANA"))) << ticket.toStdString();
    // The first attempt never reached paper, so this ticket must not be marked as a reprint.
    EXPECT_FALSE(ticket.contains(QStringLiteral("REIMPRESSAO"))) << ticket.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("falhasImpressaoBanner")) == nullptr; }, 15'000));

    // Printed once: nothing more reaches the kitchen without another tap.
    (void)waitUntil([] { return false; }, 500);
    EXPECT_EQ(peer->printerJobs(QStringLiteral("Cozinha")).size(), 1);
    EXPECT_EQ(model->count(), 0);
}

} // namespace
} // namespace pdv::test
