/*
 * Prints receipts through the real services and network driver, then checks the ESC/POS bytes that
 * reach an in-memory link. Most tests decode those bytes to text and compare it with a golden file
 * or look for single rows in it. ReceiptTest connects the driver before each test and holds the
 * fixed clock, and NfceTest adds a fake fiscal gateway that supplies the DANFE image. The closing
 * tests call the text helpers, the sample generator and the contingency service directly, without
 * the fixture.
 */
#include "core/print/application/services/print_mock_generator.h"
#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/print/application/tickets/nfce_print_service.h"
#include "core/print/infra/drivers/net_work_printer.h"
#include "fakes/fake_printer_link.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "support/escpos_decoder.h"
#include "support/golden.h"
#include "support/run_task.h"
#include "unit/core/print/print_sales.h"

#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

namespace pdv::checkout_receipt_test {
namespace {

using test::decodeEscPos;
using test::expectMatchesGolden;
using test::FakePrinterNetwork;
using test::runTask;

// The stay of a table that is still open is counted up to this moment, so changing it changes
// golden text.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(12, 34, 56));

ComplementoPrintingEntity complemento(const char *nome, double quantidade, const char *impacto) {
    return {QString(), QString::fromUtf8(nome), quantidade, QString::fromLatin1(impacto)};
}

// Only the time of day is passed in; the date is that of kAgora.
ProdutoCheckoutEntity produto(const char *nome, double quantidade, double valorFinal, QTime lancado,
                              std::vector<ComplementoPrintingEntity> complementos = {}) {
    return {QString::fromUtf8(nome), quantidade, valorFinal, std::move(complementos), QDateTime(kAgora.date(), lancado)};
}

/// A finished table sale of two hours and five minutes, with fees, complements, adjustments, change and
/// the document the customer gave.
CheckoutPrintingEntity mesaDetalhada() {
    // The amounts are set by hand and have to agree: 51.80 + 18.75 = 70.55, plus 3 less 2.50 is
    // 71.05, plus fees of 18.83 is 89.88. Payments of 100 then leave 10.12 of change, which is
    // also the negative unpaid amount. Several golden files start from this sale, so an edit here
    // affects them all.
    CheckoutPrintingEntity d;
    d.vendaId = QStringLiteral("v-42");
    d.produtos = {produto("X-Búrguer da Casa", 2, 51.8, QTime(10, 31),
                          {complemento("Bacon", 2, "aumenta"), complemento("Cebola", 1, "diminui"),
                           complemento("Ponto da carne", 1, "outro")}),
                  produto("Chopp Pilsen 500ml", 1.5, 18.75, QTime(11, 2))};
    d.pagamentos = {{QStringLiteral("Cartão de crédito"), 50}, {QStringLiteral("Dinheiro"), 50}};
    // Each fee holds its name, the amount charged, the rate or unit value, whether that is a
    // percentage, and the quantity. The second one is 2 × 5 = 10, and 8.83 + 10 gives totalTaxas.
    d.taxas = {{QStringLiteral("Serviço"), 8.83, 0.125, true, 1}, {QStringLiteral("Couvert artístico"), 10, 5, false, 2}};
    d.tipoVenda = TipoVenda::mesa;
    d.codigoVenda = QStringLiteral("ABCD1234");
    d.numeroMesa = QStringLiteral("12");
    d.nomeResponsavel = QStringLiteral("João Garçom");
    d.valorFinalProdutosSemTaxas = 70.55 + 3 - 2.5;
    d.totalAcrescimoVenda = 3;
    d.totalDescontoVenda = 2.5;
    d.totalTaxas = 18.83;
    d.valorFinalVenda = 89.88;
    d.totalPago = 100;
    d.troco = 10.12;
    d.totalNaoPago = -10.12;
    d.dataCriacao = QDateTime(kAgora.date(), QTime(10, 29, 0));
    // 10:29:00 to 12:34:30 is 2 h 5 min 30 s; the receipt's stay drops the seconds and gives
    // 02:05.
    d.dataFinalizacao = QDateTime(kAgora.date(), QTime(12, 34, 30));
    // Set together with a different client CPF, so the golden text shows which one is printed; the
    // sale's own document takes precedence.
    d.documentoCpfCnpj = QStringLiteral("529.982.247-25");
    d.clienteCpf = QStringLiteral("111.444.777-35");
    d.isDetalhada = true;
    // Assigning isDetalhada does not update this field, so the two are set together: 4 with true,
    // 7 with false.
    d.produtoFlex = 4;
    return d;
}

EmpresaEntity empresa() {
    return {QStringLiteral("emp-1"), QStringLiteral("Bar do Zé"), QStringLiteral("Bar e Restaurante São João Ltda"),
            QStringLiteral("12345678000195")};
}

TerminalEntity terminal() {
    TerminalEntity t;
    t.codigoInterno = QStringLiteral("TERM01");
    return t;
}

/// The footer's branding line is text drawn in whatever font the machine has: the golden files keep its
/// width and height, not its pixels.
QString withBrandingUnhashed(QString text) {
    // The pattern requires the reset and the line starting with www after the image, so only the
    // branding raster loses its hash. Any other raster keeps it and is still compared by content.
    static const QRegularExpression raster(QStringLiteral("RASTER (576x\\d+) [0-9a-f]{12}\nRESET\n\\[C B\\] www"));
    return text.replace(raster, QStringLiteral("RASTER \\1 (branding)\nRESET\n[C B] www"));
}

/// The real network driver over an in-memory link and a fixed clock.
class ReceiptTest : public ::testing::Test {
protected:
    // Must run before the tests: they read network.links.back(), which needs a link to exist, and
    // some do so before sending anything.
    void SetUp() override { runTask(driver->connect()); }

    // Notes how much the link already holds, sends the receipt and decodes only what was added, so
    // bytes from connecting or from an earlier print stay out of the text. Both reads use the last
    // link, so the offset is valid only while send keeps to the same one.
    [[nodiscard]] QString print(const CheckoutPrintingEntity &data, CheckoutPrintFlags flags = {}) {
        const std::size_t before = network.links.back()->written.size();
        runTask(service.send(data, driver, empresa(), terminal(), flags));
        return withBrandingUnhashed(decodeEscPos(network.links.back()->written.mid(qsizetype(before))));
    }

    // The declaration order matters: members are initialised from top to bottom, and the driver is
    // built from time and network.
    VirtualTime time{kAgora};
    FakePrinterNetwork network;
    std::shared_ptr<NetWorkPrinter> driver = std::make_shared<NetWorkPrinter>(
        EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, time, network.factory());
    // The site is passed in explicitly, so these tests do not depend on what Environment holds.
    CheckoutPrintService service{std::make_shared<ContingenciaFiscalPrintService>(QStringLiteral("http://127.0.0.1:3002")),
                                 time};
};

TEST_F(ReceiptTest, aDetailedTableReceiptWithFeesDocumentAndContingency) {
    const QString text = print(mesaDetalhada(), {.printContingencia = true});
    expectMatchesGolden(text, QStringLiteral("print/checkout_mesa_detalhada_contingencia.txt"));
    // The contingency part must belong to the same job as the receipt, with no cut between them.
    EXPECT_EQ(text.count(QStringLiteral("CUT")), 1) << "one job";
}

TEST_F(ReceiptTest, aPartialCounterReceiptFoldsEqualLinesAndShowsNoStay) {
    auto pastel = test::lancado({.id = "pl-1", .complementos = {{"Queijo extra", 1}}});
    // Equal to the first line in all but its id, so the two should print as one. pl-3 is removed
    // and must not appear.
    auto pastel2 = test::lancado({.id = "pl-2", .complementos = {{"Queijo extra", 1}}});
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("v-b");
    f.codigoVenda = QStringLiteral("BALCAO01");
    f.senha = QStringLiteral("31");
    f.comportamento = VendaComportamento(
        VendaComportamento::Fields{.produtosLancados = {pastel, pastel2, test::lancado({.id = "pl-3", .removido = true})}});
    f.ultimoResponsavel = test::usuario("caixa");
    // Ten minutes before kAgora, but held in UTC, unlike the local times used elsewhere in these
    // tests.
    f.dataCriacao = kAgora.addSecs(-600).toUTC();
    const QString text = print(CheckoutPrintingEntity::fromVenda(VendaBalcaoEntity::load(f)), {.partial = true});
    expectMatchesGolden(text, QStringLiteral("print/checkout_balcao_parcial.txt"));
    // The sale has no closing time and no fees, so none of these labels may be printed.
    EXPECT_FALSE(text.contains(QStringLiteral("TEMPO PERMANENCIA")));
    EXPECT_FALSE(text.contains(QStringLiteral("H. FIN")));
    EXPECT_FALSE(text.contains(QStringLiteral("TAXAS:")));
}

TEST_F(ReceiptTest, aReprintOfAnOpenTableCountsItsStayUntilNowWithoutClosingTime) {
    CheckoutPrintingEntity d = mesaDetalhada();
    d.dataFinalizacao.reset();
    // 100 h 5 min 30 s before the clock's time. With the closing time reset the stay runs up to
    // now, and its hours go past 24 without turning into days.
    d.dataCriacao = kAgora.addSecs(-(100 * 3600 + 5 * 60 + 30));
    d.taxas.clear();
    d.isDetalhada = false;
    d.produtoFlex = 7;
    const QString text = print(d, {.reprinting = true});
    expectMatchesGolden(text, QStringLiteral("print/checkout_mesa_reimpressao.txt"));
}

TEST_F(ReceiptTest, theTestSampleListsItsFourProducts) {
    // The generator gets the fixed clock, since a golden file needs the same times on each run.
    const QString text = print(PrintMockGenerator(time).generateCheckoutMock(QStringLiteral("123")));
    expectMatchesGolden(text, QStringLiteral("print/checkout_amostra.txt"));
}

TEST_F(ReceiptTest, feesWhoseTotalIsZeroPrintTheirRowsButNoTotal) {
    CheckoutPrintingEntity d = mesaDetalhada();
    // A 10 % fee that came to 0. The sale's other totals keep their old values, because only the
    // fees block is examined.
    d.taxas = {{QStringLiteral("Serviço"), 0, 0.1, true, 1}};
    d.totalTaxas = 0;
    const QString text = print(d);
    const qsizetype taxas = text.indexOf(QStringLiteral("TAXAS:"));
    ASSERT_GE(taxas, 0);
    // Cuts out the text between the two labels, so a TOTAL: printed elsewhere on the receipt
    // cannot affect the last check.
    const QString bloco = text.mid(taxas, text.indexOf(QStringLiteral("TOTAL A PAGAR:")) - taxas);
    // The cedilla is expected as a plain C; either letter case will do.
    EXPECT_TRUE(bloco.contains(QStringLiteral("1x SERVICO")) || bloco.contains(QStringLiteral("1x Servico"))) << bloco.toStdString();
    EXPECT_TRUE(bloco.contains(QStringLiteral("10%")));
    EXPECT_TRUE(bloco.contains(QStringLiteral("------")));
    EXPECT_FALSE(bloco.contains(QStringLiteral("TOTAL:"))) << bloco.toStdString();
}

TEST_F(ReceiptTest, theTotalToPayIsTheSalesCentsAndItsDoubleWidthRowFillsThePaper) {
    // 10.05 with a 10 % fee: 11.055 exact, 11.06 to pay, as the screen shows it.
    ProdutoLancadoEntity::Fields f;
    const ProdutoLancadoEntity base = test::linha({.id = "pl-1", .valor = 10.05});
    VendaMesaEntity::Fields m;
    m.id = QStringLiteral("v-1");
    m.numeroMesa = QStringLiteral("3");
    m.codigoVenda = QStringLiteral("MESA0003");
    m.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = {base}, .taxasLancadas = {test::taxaLancada({.valor = 0.1})}});
    m.dataCriacao = kAgora;
    // Goes through fromVenda instead of hand-set totals, so the printed amount is the one derived
    // from the sale.
    const CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(VendaMesaEntity::load(m));
    const QString text = print(data);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto row = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(QStringLiteral("TOTAL A PAGAR:")); });
    ASSERT_NE(row, lines.end());
    EXPECT_TRUE(row->startsWith(QStringLiteral("[L B 2x2] TOTAL A PAGAR:"))) << row->toStdString();
    EXPECT_TRUE(row->endsWith(QStringLiteral("11,06"))) << row->toStdString();
    // A double-width character takes two columns, so 24 characters fill the 48 of the paper.
    EXPECT_EQ(test::printedColumns(*row), 48) << row->toStdString();
    // Nothing has been paid, so the amount still owed gets its row.
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL REST.:")));
}

TEST_F(ReceiptTest, aNameOutsideThePrinterPageBecomesAQuestionMarkAndComplementsIndentWithFF) {
    CheckoutPrintingEntity d = mesaDetalhada();
    // The symbol lies outside the basic plane and takes two UTF-16 units in a QString, yet it must
    // come out as a single question mark.
    d.produtos[1].nome = QStringLiteral("Sushi \U0001F363 especial");
    // Sends directly instead of using print, because the raw bytes are needed as well as the
    // decoded text.
    runTask(service.send(d, driver, empresa(), terminal()));
    const QByteArray bytes = network.links.back()->written;
    EXPECT_TRUE(bytes.contains("SUSHI ? ESPECIAL"));
    // The plus sign ends the second hex escape. A hexadecimal digit right after \xFF would be read
    // as part of it, so such text would need a separate literal.
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xFF+ 2 Bacon")));
    EXPECT_FALSE(decodeEscPos(bytes).contains(QStringLiteral("ÿ")));
}

TEST_F(ReceiptTest, aFailingPrinterFailsTheSendUnwrapped) {
    // Set after SetUp, so the connection succeeds and only the writing fails.
    network.writeOutcome = FakePrinterNetwork::Outcome::fail;
    try {
        runTask(service.send(mesaDetalhada(), driver, empresa(), terminal()));
        ADD_FAILURE() << "the send succeeded";
    } catch (const std::exception &error) {
        // The printer's own error must arrive without the prefix a wrapping layer would put before
        // it.
        EXPECT_FALSE(errorText(error).startsWith(QStringLiteral("Erro ao imprimir"))) << errorText(error).toStdString();
    }
}

// The NFC-e print.

/// Answers the DANFE request with the PNG fixture, or fails as the back office would.
class DanfeGateway final : public FiscalGateway {
public:
    bool falhar = false;
    // One entry per DANFE request, as sale id, slash and width.
    QStringList pedidos;

    QCoro::Task<> emitirNotaFromVendaPos(QString, ModeloNotaFiscal) override { co_return; }
    QCoro::Task<Json> reemitirNotaFromVendaPos(QString, std::optional<int>) override { co_return Json(); }
    QCoro::Task<Json> cancelarNotaFromVendaPos(QString, QString) override { co_return Json(); }
    QCoro::Task<> solicitarEmissaoVenda(QString) override { co_return; }
    QCoro::Task<QByteArray> buscarDanfePng(QString vendaId, LarguraDanfeNfce largura) override {
        // Recorded before the failure check, so a refused request is listed too.
        pedidos.push_back(vendaId + QLatin1Char('/') + QString::number(larguraDanfe(largura)));
        // Thrown inside a coroutine, so the error is kept in the task and reaches the caller when
        // the task is awaited.
        if (falhar) throw ApiError(QStringLiteral("Nota não encontrada"), 404);
        QFile file(QStringLiteral(PDV_TEST_DATA_DIR "/print/danfe_nfce.png"));
        // A fixture that cannot be opened gives an empty image instead of an error here; the
        // golden comparison has to catch it.
        const QByteArray png = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        co_return png;
    }
};

class NfceTest : public ReceiptTest {
protected:
    // Kept under its concrete type so that tests can reach falhar and pedidos, and declared before
    // nfce, which is built from it.
    std::shared_ptr<DanfeGateway> fiscal = std::make_shared<DanfeGateway>();
    NfcePrintService nfce{fiscal, time};
};

TEST_F(NfceTest, printsTheCompanyProductsAndPaymentsAboveTheDanfeOfTheSale) {
    EmpresaEntity e = empresa();
    // Far longer than one row of 48 columns, so the golden file fixes how a long name is laid out.
    e.razaoSocial = QStringLiteral("Companhia Brasileira de Distribuição de Alimentos, Bebidas e Conveniências do "
                                   "Nordeste e Centro-Oeste Sociedade Anônima de Capital Fechado Número Um Dois Três "
                                   "Quatro Cinco Seis Sete Oito Nove Dez Onze Doze Treze Quatorze Quinze Dezesseis");
    e.cnpj = QStringLiteral("1234567800019");   // 13 digits: printed as stored
    CheckoutPrintingEntity data = mesaDetalhada();
    data.isDetalhada = false;
    data.produtoFlex = 7;
    runTask(nfce.send(data, e, driver));
    // Exactly one request, for this sale and at width 80.
    EXPECT_EQ(fiscal->pedidos, QStringList{QStringLiteral("v-42/80")});
    // Decodes all that was written since the connection and leaves every raster hash in place: the
    // image comes from a fixed PNG, so its hash is stable.
    expectMatchesGolden(decodeEscPos(network.links.back()->written), QStringLiteral("print/nfce_danfe.txt"));
}

TEST_F(NfceTest, aFailedDanfeRequestSendsNothingAndPassesTheErrorOn) {
    fiscal->falhar = true;
    const QByteArray before = network.links.back()->written;
    // The gateway's ApiError must keep its type, and the unchanged link below shows that no part
    // of the print went out before it.
    EXPECT_THROW(runTask(nfce.send(mesaDetalhada(), empresa(), driver)), ApiError);
    EXPECT_EQ(network.links.back()->written, before);
}

TEST(ReceiptTexts, ratesStaysAndTheCustomersDocument) {
    struct Taxa {
        double valor;
        bool percentual;
        const char *esperado;
    };
    // A whole percentage has no decimals, any other has two. 0.07 matters because 0.07 * 100 is
    // slightly above 7 in floating point and must still print as 7%. Percentages use a dot, money
    // a comma.
    for (const Taxa &t : {Taxa{0.125, true, "12.50%"}, Taxa{0.1, true, "10%"}, Taxa{0.07, true, "7%"},
                          Taxa{0.0333, true, "3.33%"}, Taxa{5, false, "R$ 5,00"}}) {
        EXPECT_EQ(receipt::taxaRate({QString(), 0, t.valor, t.percentual, 1}), QString::fromLatin1(t.esperado)) << t.valor;
    }

    struct Estadia {
        qint64 segundos;
        const char *esperado;
    };
    // Seconds are cut off, not rounded: 100 h 5 min 59 s stays at 100:05, and 59 s gives 00:00. An
    // end before the start also gives 00:00 instead of a negative time.
    for (const Estadia &e : {Estadia{2 * 3600 + 5 * 60, "02:05"}, Estadia{100 * 3600 + 5 * 60 + 59, "100:05"},
                             Estadia{59, "00:00"}, Estadia{-600, "00:00"}}) {
        EXPECT_EQ(receipt::tempoPermanencia(kAgora, kAgora.addSecs(e.segundos)), QString::fromLatin1(e.esperado)) << e.segundos;
    }

    struct Documento {
        std::optional<QString> venda, cnpj, cpf;
        const char *esperado;
    };
    const QString cpf = QStringLiteral("111.444.777-35");
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    // The order is the sale's document, the CNPJ, then the CPF. An empty sale document is passed
    // over like a missing one, but an empty CNPJ is taken as it is, so the CPF is reached only
    // when the CNPJ is nullopt.
    for (const Documento &d : {Documento{QStringLiteral("529.982.247-25"), cnpj, cpf, "529.982.247-25"},
                               Documento{QString(), cnpj, cpf, "11.222.333/0001-81"},
                               Documento{std::nullopt, QString(), cpf, ""},   // a CNPJ stored empty still wins
                               Documento{std::nullopt, std::nullopt, cpf, "111.444.777-35"},
                               Documento{QString(), QString(), QString(), ""}}) {
        CheckoutPrintingEntity data;
        data.documentoCpfCnpj = d.venda;
        data.clienteCnpj = d.cnpj;
        data.clienteCpf = d.cpf;
        EXPECT_EQ(receipt::documentoConsumidor(data), QString::fromLatin1(d.esperado));
    }
}

TEST(PrintMockGenerator, theSampleTokenEventIsANewCounterOrderOfOneLine) {
    VirtualTime time{kAgora};
    const PrintMockGenerator generator(time);
    const OrderPrintingJobEntity event = generator.generateFichaMock(QStringLiteral("123"));
    // An id that is not a valid UUID would parse to a null one and fail this check as well.
    EXPECT_EQ(QUuid::fromString(event.id).version(), QUuid::Random);
    // Each call makes a new id, and the code is optional.
    EXPECT_NE(generator.generateFichaMock(std::nullopt).id, event.id);
    EXPECT_EQ(event.tipoVenda, TipoVenda::balcao);
    EXPECT_EQ(event.codigoVenda, QStringLiteral("FICHA123"));
    EXPECT_EQ(event.senha, QStringLiteral("123"));
    EXPECT_EQ(event.dataImpressao, kAgora);
    EXPECT_EQ(event.numeroMesa, std::nullopt);
    ASSERT_EQ(event.produtosPrinting.size(), 1u);
    EXPECT_EQ(event.produtosPrinting[0].produtoLancadoId, QStringLiteral("PRODFI111111"));
    EXPECT_EQ(event.produtosPrinting[0].valorUnitario, 12.5);
}

TEST(ContingenciaFiscalPrintService, takesTheManagerSiteFromTheConfigurationWhenMade) {
    Environment::load({});
    // With the setting absent it is the constructor that throws, so the gap shows up before any
    // printing.
    EXPECT_THROW(ContingenciaFiscalPrintService(), StateError);
    // Environment is shared state and keeps this value after the test ends.
    Environment::load({{QStringLiteral("GESTOR_BASE_URL"), QStringLiteral("http://127.0.0.1:3002/gestor")}});
    VirtualTime time{kAgora};
    FakePrinterNetwork network;
    NetWorkPrinter driver(EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, time, network.factory());
    runTask(driver.connect());
    // generate returns its bytes instead of sending them, so they are decoded directly and not
    // read from the link.
    const QString text = decodeEscPos(ContingenciaFiscalPrintService().generate(QStringLiteral("v-9"), driver));
    // The QR content is the configured site, then notas-fiscais, then the sale id; the site's own
    // path, gestor, is kept.
    EXPECT_TRUE(text.contains(QStringLiteral("QR \"http://127.0.0.1:3002/gestor/notas-fiscais/v-9\""))) << text.toStdString();
}

} // namespace
} // namespace pdv::checkout_receipt_test
