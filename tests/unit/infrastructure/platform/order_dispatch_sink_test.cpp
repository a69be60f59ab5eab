/*
 * Runs a counter sale through the routing dispatcher over loopback sockets and decodes the ESC/POS
 * bytes that arrive at the other end. The fixture stores printers and product mappings as database
 * rows, the dispatcher finds them through the settings repository, and the back office peer keeps
 * each job it receives in a file. The peer is shared by the suite and reset before each test,
 * while the database, clock and dispatcher are new each time. Where the peer is unavailable the
 * test is skipped.
 */
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/application/tickets/routing_order_print_dispatcher.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "shared/async/virtual_time.h"
#include "support/back_office_peer.h"
#include "support/escpos_decoder.h"
#include "support/run_task.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/ticket_fixtures.h"
#include "unit/core/registry_db_file.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace pdv::order_dispatch_sink_test {
namespace {

using test::BackOfficePeer;
using test::runTask;
using test::waitUntil;

/// A loopback port with nothing listening on it.
int closedLoopbackPort() {
    // Port 0 lets the system pick a free port; after the close its number is still known but no
    // longer served.
    QTcpServer server;
    server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

// Returns the bytes of the first job only. No job or an unreadable file gives an empty array,
// which then fails the caller's content checks.
QByteArray sinkJob(BackOfficePeer &peer, const QString &name) {
    const QJsonArray jobs = peer.printerJobs(name);
    if (jobs.isEmpty()) return {};
    QFile file(jobs.first().toObject().value(QStringLiteral("file")).toString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The stored printers point at the back office's sinks and at a closed port; the lookup reads a real file.
class OrderDispatchSinks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Stays null when the peer is unavailable; SetUp then skips before it is used.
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
        // The provider's configuration is static and outlives the test, so it gets this fixture's
        // clock here and TearDown replaces it.
        ThermalPrinterProvider::configure({&time, {}, nullptr});
        FichaPrintService::forgetLogo();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when there is no peer and the provider was not
        // configured.
        if (peer == nullptr) return;
        // The provider points at this fixture's clock, so its printers are cleared and its
        // configuration replaced while the clock still exists.
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
    }

    void put(const QString &id, const QString &nome, int porta, bool modoFicha, bool imprimirSenha) {
        // Creation times rise by one second per call, 09:00:01 for the first printer and 09:00:02
        // for the second, so no two are equal.
        const QString criada = QStringLiteral("2026-01-01T09:00:%1.000Z").arg(++m_created, 2, 10, QLatin1Char('0'));
        file.c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                        "data_criacao) VALUES (?, ?, ?, 'emp-1', ?, ?)"),
                         {id, id.toUpper(), nome, criada, criada});
        // The connection details belong to the pairing of printer and terminal term-1, not to the
        // printer row; the port is stored as text.
        file.c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                        "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, nome_impressora_usb, "
                                        "imprimir_senha) VALUES (?, ?, 'term-1', 'emp-1', 'generico', 1, ?, 'ethernet', "
                                        "'127.0.0.1', ?, NULL, ?)"),
                         {QStringLiteral("map-") + id, id, modoFicha, QString::number(porta), imprimirSenha});
    }
    // A product may be mapped to several printers; the counter keeps the row ids distinct.
    void map(const QString &impressoraId, const QString &produtoId) {
        file.c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                        "VALUES (?, ?, ?, 'emp-1')"),
                         {QStringLiteral("m%1").arg(++m_maps), impressoraId, produtoId});
    }

    static inline BackOfficePeer *peer = nullptr;
    VirtualTime time{QDateTime(QDate(2026, 3, 10), QTime(12, 34, 56))};
    test::RegistryDbFile file;
    std::shared_ptr<test::EmpresaComLogo> empresa = std::make_shared<test::EmpresaComLogo>();
    // Declared after the clock, the database and the company it uses, since members are
    // initialised in order of declaration.
    RoutingOrderPrintDispatcher dispatcher{std::make_shared<ConfiguracoesDbRepository>(file.db(), QStringLiteral("emp-1")),
                                           [this] { return empresa; }, time, [] { return QStringLiteral("CX02"); }};

private:
    int m_created = 0;
    int m_maps = 0;
};

// One dispatch covers three outcomes: prod-pl-1 goes to a printer that is off and to the kitchen,
// prod-pl-2 to the bar in token mode. The failure of the first must not stop the other two.
TEST_F(OrderDispatchSinks, aCounterSaleReachesTheKitchenAsAnOrderTicketAndTheBarAsTokensWhileAnOffPrinterFails) {
    file.c().execute(QStringLiteral("INSERT INTO terminal (id, nome, codigo_interno, bloqueado, modelo_dispositivo, "
                                    "versao_apk, empresa_id, data_criacao) VALUES ('term-1', 'Caixa', 'TERM01', 0, 'pc', "
                                    "'1', 'emp-1', '2026-01-01T00:00:00.000Z')"));
    // The last two arguments are token mode and printing the SENHA line, so only the bar prints
    // tokens and only the kitchen prints the number.
    put(QStringLiteral("desligada"), QStringLiteral("Desligada"), closedLoopbackPort(), false, false);
    put(QStringLiteral("cozinha"), QStringLiteral("Cozinha"), peer->printerPort(QStringLiteral("Cozinha")), false, true);
    put(QStringLiteral("bar"), QStringLiteral("Bar"), peer->printerPort(QStringLiteral("Bar")), true, false);
    map(QStringLiteral("desligada"), QStringLiteral("prod-pl-1"));
    map(QStringLiteral("cozinha"), QStringLiteral("prod-pl-1"));
    map(QStringLiteral("bar"), QStringLiteral("prod-pl-2"));
    auto pastel = test::linhaPendente("pl-1", 1);
    pastel.nome = QStringLiteral("Pastel de feijão");
    auto chopp = test::linhaPendente("3f2a9c-chopp", 2);
    // Set by hand because it must match the product mapped to the bar, whatever the line's own id
    // is.
    chopp.produtoId = QStringLiteral("prod-pl-2");
    chopp.nome = QStringLiteral("Chopp");
    auto event = test::eventoBalcao("ev-1", "v-1", {pastel, chopp}, QStringLiteral("31"));
    event.codigoVenda = QStringLiteral("ABCD1234");

    const PrintingResults results = runTask(dispatcher.dispatch(event));
    ASSERT_EQ(results.failures.size(), 1);
    EXPECT_EQ(results.failures[0].impressoraNome, QStringLiteral("Desligada"));
    ASSERT_EQ(results.successes.size(), 2);
    EXPECT_EQ(results.successes[0].impressoraNome, QStringLiteral("Cozinha"));
    EXPECT_EQ(results.successes[1].isFicha, true);
    // The dispatcher must not leave a printer open, including the one that failed.
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());

    // The peer may still be recording after the dispatch has returned, so its job lists are polled
    // and not read just once.
    ASSERT_TRUE(waitUntil([] {
        return peer->printerJobs(QStringLiteral("Cozinha")).size() == 1 && peer->printerJobs(QStringLiteral("Bar")).size() == 1;
    }));
    const QString cozinha = test::decodeEscPos(sinkJob(*peer, QStringLiteral("Cozinha")));
    // The number 31 comes before the heading with the sale code, both centred, bold and double
    // size.
    EXPECT_TRUE(cozinha.contains(QStringLiteral("[C B R 2x2] SENHA: 31\nFEED\nRESET\n[C B R 2x2] BALCAO #ABCD1234\n")));
    // "Pastel de feijão" arrives in capitals and without its accent.
    EXPECT_TRUE(cozinha.contains(QStringLiteral("[L B] PASTEL DE FEIJAO ")));
    EXPECT_TRUE(cozinha.endsWith(QStringLiteral("CUT\n")));
    const QString bar = test::decodeEscPos(sinkJob(*peer, QStringLiteral("Bar")));
    // The event does carry the number 31; it is the bar's own setting that keeps it off the
    // tokens.
    EXPECT_FALSE(bar.contains(QStringLiteral("SENHA")));
    // The QR text joins the sale code, the leading 3f2a9c of the line id and a two-digit number.
    EXPECT_TRUE(bar.contains(QStringLiteral("QR \"ABCD1234--3f2a9c--02\"")));
    EXPECT_EQ(bar.count(QStringLiteral("CUT")), 2) << "both tokens on the one connection";
}

} // namespace
} // namespace pdv::order_dispatch_sink_test
