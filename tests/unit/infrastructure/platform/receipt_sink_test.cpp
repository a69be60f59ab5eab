/*
 * Prints a mock checkout over TCP to a sink of the BackOfficePeer, decodes the recorded bytes into
 * text and compares them with a golden file. The provider, the mock generator and the print
 * service share one fixed clock, so the printed times can be repeated. The connection is closed
 * before the job is read, since that is what ends it.
 */
#include "core/print/application/services/print_mock_generator.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "shared/async/virtual_time.h"
#include "support/back_office_peer.h"
#include "support/escpos_decoder.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pdv::receipt_sink_test {
namespace {

using test::BackOfficePeer;
using test::runTask;
using test::waitUntil;

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The receipt over a real TCP connection to the back office's printer sink reads, once decoded, as the
/// golden file the layout tests keep.
class ReceiptSink : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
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
        ThermalPrinterProvider::configure({&time, {}, nullptr});
    }
    void TearDown() override {
        // Reached after a skipped SetUp too, when no peer was created and the provider wasn't
        // configured.
        if (peer == nullptr) return;
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
    }

    static inline BackOfficePeer *peer = nullptr;
    // A fixed moment, because a receipt stamped with the real time couldn't match a stored file.
    VirtualTime time{QDateTime(QDate(2026, 3, 10), QTime(12, 34, 56))};
};

TEST_F(ReceiptSink, theTestSampleReachesThePrinterAsOneJob) {
    ImpressoraEntity caixa;
    caixa.nome = QStringLiteral("Caixa");
    caixa.codigoInterno = QStringLiteral("CX");
    // The printer is called Caixa but points at the Cozinha sink, so its job is looked up under
    // Cozinha below.
    caixa.ethernetConnection = EthernetConnection{QStringLiteral("127.0.0.1"), peer->printerPort(QStringLiteral("Cozinha"))};
    EmpresaEntity empresa{QStringLiteral("emp-1"), QStringLiteral("Bar do Zé"), QStringLiteral("Bar e Restaurante São João Ltda"),
                          QStringLiteral("12345678000195")};
    TerminalEntity terminal;
    terminal.codigoInterno = QStringLiteral("TERM01");
    CheckoutPrintService service(std::make_shared<ContingenciaFiscalPrintService>(QStringLiteral("http://127.0.0.1:3002")), time);

    const ThermalPrinterProvider::Driver driver = runTask(ThermalPrinterProvider::getReadyOrThrow(caixa));
    runTask(service.send(PrintMockGenerator(time).generateCheckoutMock(QStringLiteral("123")), driver, empresa, terminal));
    runTask(ThermalPrinterProvider::clearAll());

    ASSERT_TRUE(waitUntil([] { return peer->printerJobs(QStringLiteral("Cozinha")).size() == 1; }));
    QString text = test::decodeEscPos(
        readAll(peer->printerJobs(QStringLiteral("Cozinha")).first().toObject().value(QStringLiteral("file")).toString()));
    // Replaces the twelve hex digits after the image size with a fixed word, only where a reset
    // and the www line follow: "RASTER 576x120 0a1b2c3d4e5f" becomes "RASTER 576x120 (branding)".
    // The size is still compared.
    static const QRegularExpression raster(QStringLiteral("RASTER (576x\\d+) [0-9a-f]{12}\nRESET\n\\[C B\\] www"));
    text.replace(raster, QStringLiteral("RASTER \\1 (branding)\nRESET\n[C B] www"));
    const QString golden = QString::fromUtf8(readAll(QStringLiteral(PDV_PEERS_DIR "/../data/print/checkout_amostra.txt")));
    // Every text ends with an empty string, so an unreadable golden file would otherwise let the
    // test pass.
    ASSERT_FALSE(golden.isEmpty());
    // Only the end is compared, because the connection sends bytes of its own before the ticket.
    EXPECT_TRUE(text.endsWith(golden)) << text.toStdString();
}

} // namespace
} // namespace pdv::receipt_sink_test
