// The print history's reprint over real sockets: the stored printers point at the loopback back office's
// printer sinks, which keep each job, or refuse the connection as a printer switched off does.
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "support/back_office_peer.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"
#include "unit/pages/impressoes/impressoes_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Runs the model's reprint against a peer shared by the whole suite and reset before each test.
// SetUp swaps the fixture's links for real ones and points one stored printer at its sink, so a
// reprint goes from the stored event through the model to a socket. The test then reads the
// outcome in three places: the job the sink kept, the notifier's sheets and the card's reprint
// count.
class ImpressoesSinks : public ImpressoesFixture {
protected:
    static void SetUpTestSuite() {
        // Stays null when the peer is unavailable; SetUp tests the same condition and skips before
        // it dereferences the pointer.
        if (BackOfficePeer::unavailableReason().isEmpty()) peer = new BackOfficePeer();
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override {
        const QString reason = BackOfficePeer::unavailableReason();
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(peer->started()) << peer->output().toStdString();
        ASSERT_TRUE(peer->reset());
        // Real connections from here on, in place of the fixture's fake links.
        ThermalPrinterProvider::configure({&clock, {}, nullptr});
        // The port comes from the running peer, so the stored one is replaced for each test. Only
        // p-cozinha is redirected; p-bar keeps the fixture's port, so reprint only the Cozinha
        // card here.
        c().execute(QStringLiteral("UPDATE impressora_terminal_map SET porta = ? WHERE impressora_id = 'p-cozinha'"),
                    {QString::number(peer->printerPort(QStringLiteral("Cozinha")))});
    }

    static inline BackOfficePeer *peer = nullptr;
};

TEST_F(ImpressoesSinks, aCardGoesAgainToItsPrinterAndASwitchedOffOneIsTold) {
    // One line per printer gives two groups; index 0 must be p-cozinha, since both reprints below
    // address the card by position.
    store(eventoMesa("ev-1", "v-1",
                     {naImpressora(linhaPendente("a", 1), "p-cozinha", true),
                      naImpressora(linhaPendente("b", 1), "p-bar", true)},
                     horaLocal("2026-03-10T12:00:00.000")));
    HistoricoImpressoesModel model(router, services, {TipoVenda::mesa, operador("u-gerente"), QStringLiteral("v-1")});
    runTask(model.loadPrintingJobs());
    ASSERT_EQ(model.groupCount(), 2);
    ASSERT_EQ(model.groups()[0].impressoraId, QStringLiteral("p-cozinha"));

    runTask(model.reimprimirAsync(0));
    // The peer records the job on its own side of the socket, so the finished task alone doesn't
    // prove it arrived.
    ASSERT_TRUE(waitUntil([] { return peer->printerJobs(QStringLiteral("Cozinha")).size() == 1; }, 10000));
    const QString ticket = peer->printedJob(QStringLiteral("Cozinha"), 0);
    EXPECT_TRUE(ticket.contains(QStringLiteral("PRODUTO A"))) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains(QStringLiteral("PRODUTO B"))) << "only the card's lines go again";
    EXPECT_EQ(notifier.sheets, QStringList{"Sucesso | Pedido reimpresso com sucesso"});
    EXPECT_EQ(model.cards()->rows().at(0).reimpressoesTitulo, QStringLiteral("Reimpressões (1)"));

    ASSERT_TRUE(peer->setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("refuse")));
    runTask(model.reimprimirAsync(0));
    // value(1) yields an empty string if no second sheet came, so the comparison fails instead of
    // reading out of range.
    EXPECT_EQ(notifier.sheets.value(1),
              QStringLiteral("Erro | Erro ao reimprimir: Não foi possível conectar com a impressora Cozinha"));
    // Still 1 after two attempts: the refused one isn't counted.
    EXPECT_EQ(model.cards()->rows().at(0).reimpressoesTitulo, QStringLiteral("Reimpressões (1)"));
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
}

} // namespace
} // namespace pdv::test
