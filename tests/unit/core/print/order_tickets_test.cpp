/*
 * Checks what the order and token services send to a printer. An event goes through a service's
 * send into a real driver, whose bytes end in a fake network link or fake spooler; the tests
 * decode them and compare them with golden files, or look at the raw bytes. The driver must be
 * connected before a send, which the fixture does in SetUp. Token services share a logo cache that
 * outlives each service object, so the fixture empties it around each test, and a virtual clock
 * drives both the printed times and the cache's age.
 */
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/application/tickets/order_print_service.h"
#include "core/print/application/tickets/ticket_texts.h"
#include "core/print/infra/drivers/net_work_printer.h"
#include "core/print/infra/drivers/windows_raw_printer.h"
#include "fakes/fake_printer_link.h"
#include "fakes/fake_spooler.h"
#include "shared/async/virtual_time.h"
#include "support/escpos_decoder.h"
#include "support/golden.h"
#include "support/run_task.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/ticket_fixtures.h"

#include <QPromise>
#include <gtest/gtest.h>

namespace pdv::order_tickets_test {
namespace {

using namespace std::chrono_literals;
using test::decodeEscPos;
using test::expectMatchesGolden;
using test::FakePrinterNetwork;
using test::runTask;

/// The text of the failure a task ends with, or nothing when it ends well.
template <class T>
QString failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return {};
}

ObservacaoProdutoPrintingEntity nota(const char *texto) {
    return {QStringLiteral("o-") + QString::fromUtf8(texto), QString::fromUtf8(texto)};
}

ComplementoPrintingEntity complemento(const char *nome, double quantidade, const char *impacto) {
    return {QStringLiteral("c-") + QString::fromUtf8(nome), QString::fromUtf8(nome), quantidade,
            QString::fromLatin1(impacto)};
}

// Starts from the shared pending line and replaces its name and price. Passing nullopt as the
// price makes a line that a token cannot be printed for.
ProdutoPrintingEntity linha(const char *id, const char *nome, double quantidade, std::optional<double> valor = 12.5) {
    ProdutoPrintingEntity out = test::linhaPendente(id, quantidade);
    out.nome = QString::fromUtf8(nome);
    out.valorUnitario = valor;
    return out;
}

/// The real network driver over an in-memory link, a fixed clock (10/03 at 12:34:56) and terminal.
class TicketTest : public ::testing::Test {
protected:
    // The logo cache is static, so a logo read by an earlier test would otherwise still count as
    // fresh here. Connecting then opens the link that printed() reads; without it there would be
    // no link to look at.
    void SetUp() override {
        FichaPrintService::forgetLogo();
        runTask(driver->connect());
    }
    void TearDown() override { FichaPrintService::forgetLogo(); }

    /// What reached the printer after its connection's reset: every job, FS . and all.
    [[nodiscard]] QByteArray printed() const { return network.links.back()->written; }
    [[nodiscard]] QString printedText() const { return decodeEscPos(printed()); }

    // The sale type is given to the service apart from the event, so a test can make the two
    // differ.
    [[nodiscard]] OrderPrintService orderService(TipoVenda tipo) { return OrderPrintService(tipo, terminal, time); }
    // Each call gives a new service over the same clock and company, so tests that call it
    // repeatedly also show that the logo cache is shared between objects.
    [[nodiscard]] FichaPrintService fichaService() {
        return FichaPrintService(TipoVenda::balcao, empresa, time, [] { return QStringLiteral("CX02"); });
    }

    // The order of these members matters: the driver's initializer uses the clock and the network,
    // and members are initialized in the order they are declared.
    VirtualTime time{QDateTime(QDate(2026, 3, 10), QTime(12, 34, 56))};
    FakePrinterNetwork network;
    std::shared_ptr<NetWorkPrinter> driver = std::make_shared<NetWorkPrinter>(
        EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, time, network.factory());
    std::shared_ptr<test::TerminalComCodigo> terminal = std::make_shared<test::TerminalComCodigo>();
    std::shared_ptr<test::EmpresaComLogo> empresa = std::make_shared<test::EmpresaComLogo>();
};

// Order tickets.

OrderPrintingJobEntity mesaCompleta() {
    // One table sale that covers the variants of a line: two notes, one with an arrow outside
    // Latin-1, four complements with different price impacts, a fractional quantity, and a last
    // line with nothing attached.
    auto x = linha("pl-1", "X-Búrguer da Casa", 2);
    x.observacoesProdutoPrinting = {nota("sem cebola"), nota("ponto da carne → mal passado")};
    x.complementosPrinting = {complemento("Bacon", 2, "aumenta"), complemento("Picles", 1, "diminui"),
                              complemento("Maionese temperada", 1, "nenhum"), complemento("Queijo prato", 1, "outro")};
    auto event = test::eventoMesa("ev-1", "v-1", {x, linha("pl-2", "Chopp Pilsen 500ml", 1.5), linha("pl-3", "Feijão tropeiro", 1)});
    event.codigoVenda = QStringLiteral("ABCD1234");
    event.identificacao = QStringLiteral("Varanda do João");
    return event;
}

// Zero loses its sign, and large whole numbers are written out without an exponent. The sum 0.1 +
// 0.2 is not the double 0.3, so the shortest text that reads back to the same value needs all
// seventeen digits.
TEST(TicketTexts, quantitiesPrintWholeWithoutDecimalsElseAsTheShortestDecimal) {
    const std::vector<std::pair<double, QString>> cases = {
        {2.0, QStringLiteral("2")},
        {0.0, QStringLiteral("0")},
        {-0.0, QStringLiteral("0")},
        {-3.0, QStringLiteral("-3")},
        {1.5, QStringLiteral("1.5")},
        {0.1 + 0.2, QStringLiteral("0.30000000000000004")},
        {-0.25, QStringLiteral("-0.25")},
        {9007199254740992.0, QStringLiteral("9007199254740992")},
        {1e20, QStringLiteral("100000000000000000000")},   // beyond a 64-bit integer
    };
    for (const auto &[quantity, text] : cases) EXPECT_EQ(ticket::quantityText(quantity), text) << quantity;
}

// Capitals can change the length of a text, as ß becomes SS, and can leave Latin-1, as ÿ and µ do.
// Signs without a capital, such as ÷ and º, stay as they are. Code that lays out columns must
// therefore measure after this step, not before.
TEST(TicketTexts, capitalsAreQtsOwnEvenWhereTheyLeaveLatin1) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Filé à parmegiana 2"), QStringLiteral("FILÉ À PARMEGIANA 2")},
        {QStringLiteral("çãõñøþ÷ªº"), QStringLiteral("ÇÃÕÑØÞ÷ªº")},
        {QStringLiteral("Crème brûlée ÿ"), QStringLiteral("CRÈME BRÛLÉE Ÿ")},
        {QStringLiteral("maß µ"), QStringLiteral("MASS \u039C")},
        {QStringLiteral("ação ǆ"), QStringLiteral("AÇÃO Ǆ")},
        {QString(), QString()},
    };
    for (const auto &[text, upper] : cases) EXPECT_EQ(ticket::upperText(text), upper) << text.toStdString();
}

TEST_F(TicketTest, aTableTicketListsEachLineWithItsNotesThenComplementsAndNoDividerAfterTheLast) {
    runTask(orderService(TipoVenda::mesa).send(mesaCompleta(), driver));
    // The ticket goes over the link that SetUp opened; sending must not open a second one.
    EXPECT_EQ(network.links.size(), 1);
    expectMatchesGolden(printedText(), QStringLiteral("print/order_ticket_mesa.txt"));
}

TEST_F(TicketTest, aCounterReprintTakesItsTitleFromTheServiceAndTheTimeOfTheReprint) {
    auto event = mesaCompleta();   // the event says mesa; the service prints for a counter sale
    // Keeps just the first line, the one with notes and complements.
    event.produtosPrinting.resize(1);
    event.senha = QStringLiteral("42");
    event.identificacao.reset();
    // Moves the clock to the next day, so the golden file can tell the time of the reprint from
    // the fixture's start time. The true passed to send below is what makes it a reprint.
    time.setNow(QDateTime(QDate(2026, 3, 11), QTime(8, 0, 1)));
    runTask(orderService(TipoVenda::balcao).send(event, driver, true));
    expectMatchesGolden(printedText(), QStringLiteral("print/order_ticket_balcao_reimpressao.txt"));
}

TEST_F(TicketTest, aLineOfOnlyNewComplementsIsMarkedAndLongNamesWrapInTheirColumn) {
    // Quantity 0 with a complement stands for a line that was ordered before and now gets only the
    // new complement, so the ticket must mark it instead of printing a quantity of 0.
    auto jaLancado = linha("pl-1", "Açaí na tigela", 0);
    jaLancado.complementosPrinting = {complemento("Granola", 1, "aumenta")};
    auto event = test::eventoMesa("ev-2", "v-1",
                                  {jaLancado,
                                   linha("pl-2", "Porção de batata frita com cheddar e bacon", 1),   // longer than its 40 columns
                                   linha("pl-3", "Combo família com pizza grande de calabresa, refrigerante de dois litros e "
                                                 "sobremesa de chocolate com morango e chantilly da casa", 1)});
    event.codigoVenda = QStringLiteral("ABCD1234");
    // Present but empty, unlike the reset() in the reprint test: both ways of having no
    // identification occur.
    event.identificacao = QString();
    runTask(orderService(TipoVenda::mesa).send(event, driver));
    expectMatchesGolden(printedText(), QStringLiteral("print/order_ticket_complementos_nomes_longos.txt"));
}

TEST_F(TicketTest, aBlankSenhaPrintsNoSenhaLineNorItsEmptyLine) {
    // Three ways to be blank: no value, a null string and only spaces.
    for (const std::optional<QString> &senha : {std::optional<QString>(), std::optional<QString>(QString()),
                                                std::optional<QString>(QStringLiteral("   "))}) {
        // A link of its own for each pass, so that the line numbers below count from the start of
        // one ticket and not from the earlier ones.
        FakePrinterNetwork fresh;
        const auto own = std::make_shared<NetWorkPrinter>(EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, time,
                                                          fresh.factory());
        runTask(own->connect());
        auto event = test::eventoBalcao("ev-3", "v-1", {linha("pl-1", "Pastel", 1)}, senha);
        runTask(orderService(TipoVenda::balcao).send(event, own));
        const QStringList lines = decodeEscPos(fresh.links.back()->written).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4);
        // The connection's reset, the ticket's and the line's, then at once the title.
        EXPECT_EQ(lines[3], QStringLiteral("[C B R 2x2] BALCAO #BALCAO01")) << "senha " << senha.value_or("none").toStdString();
    }
}

// Errors from the terminal lookup and from the driver both leave send behind the same prefix. For
// the lookup the whole text is fixed, including the error's type name; for the failed write just
// the prefix is checked, since the rest comes from further down.
TEST_F(TicketTest, anyFailureEndsTheSendWrappedAndSendsNothing) {
    terminal->missing = true;
    EXPECT_EQ(failureOf(orderService(TipoVenda::mesa).send(mesaCompleta(), driver)),
              QStringLiteral("Erro ao imprimir pedido ValidationError: Terminal não encontrado"));
    // Restored so that the second failure can only come from the write and not from the lookup
    // again.
    terminal->missing = false;
    network.writeOutcome = FakePrinterNetwork::Outcome::fail;
    EXPECT_TRUE(failureOf(orderService(TipoVenda::mesa).send(mesaCompleta(), driver))
                    .startsWith(QStringLiteral("Erro ao imprimir pedido ")));
}

// Token tickets.

TEST_F(TicketTest, aTokenSeriesCountsUnitsAcrossLinesAndSendsOneJobPerToken) {
    // Tokens are counted in whole units and the fraction is dropped: 2 gives two, 1.75 gives one
    // and 0.5 gives none, so the series has 3 tokens. Rounding 1.75 up would already make it 4.
    auto event = test::eventoBalcao("ev-4", "v-1",
                                    {linha("3f2a9c77-1", "Água com gás", 2), linha("b1c2d3e4-2", "Pão de queijo", 1.75),
                                     linha("c0ffee00-3", "Meia porção", 0.5)},
                                    QStringLiteral("17"));
    event.codigoVenda = QStringLiteral("ABCD1234");
    runTask(fichaService().send(event, driver));
    // FS . followed by ESC @ marks the start of a job. The reset sent on connecting has no FS .
    // before it, so it is not counted.
    EXPECT_EQ(printed().count(QByteArrayLiteral("\x1C.\x1B@")), 3) << "one job per token";
    expectMatchesGolden(printedText(), QStringLiteral("print/ficha_serie_sem_logo.txt"));
    EXPECT_EQ(empresa->reads, 1) << "the logo is read once for the series";
}

TEST_F(TicketTest, aTokenWithTheLogoPrintsItsAttendantWithAccents) {
    // The company keeps its logo as base64 text; here it is a real PNG, so the token takes the
    // path that prints an image.
    empresa->logoBase64 = QString::fromLatin1(test::logoPng().toBase64());
    auto event = test::eventoBalcao("ev-5", "v-1", {linha("3f2a9c77-1", "Espetinho", 1)});
    event.codigoVenda = QStringLiteral("ABCD1234");
    event.nomeUsuarioPdvResponsavel = QStringLiteral("João Conceição");
    runTask(fichaService().send(event, driver, true));
    expectMatchesGolden(printedText(), QStringLiteral("print/ficha_logo_reimpressao.txt"));
}

// Checks raw bytes, because decoded text could hide a changed command. Formatting bytes and the
// text after them are matched as one run, so a command slipped in between also fails. The start
// holds the same five bytes twice: once from connecting and once from the job, after FS .
TEST_F(TicketTest, theSampleTokenBytes) {
    auto produto = linha("PRODFI-9", "Ficha teste", 1);
    auto event = test::eventoBalcao("ev-6", "v-1", {produto}, QStringLiteral("123"));
    event.codigoVenda = QStringLiteral("FICHA123");
    runTask(fichaService().send(event, driver));
    const QByteArray bytes = printed();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1B401B74021C2E1B401B7402"))) << bytes.toHex(' ').toStdString();
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("1B2400001B61311B45011D42011D21111C2E") + "SENHA: 123"));
    // The code joins the sale code, the start of the line's id (PRODFI from PRODFI-9) and a
    // two-digit number.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("1D286B1700315030") + "FICHA123--PRODFI--01"));
    EXPECT_TRUE(bytes.contains("Ficha 1 de 1"));
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("52242031322C3530")));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("0A0A0A0A0A1D5630")));
}

// The total is counted before printing and includes the line without a price: 2 + 1 + 1 = 4. The
// two tokens of the first line are already sent when the third fails, and nothing takes them back,
// so a caller that repeats the send prints those two again.
TEST_F(TicketTest, aLineWithoutUnitPriceStopsTheSeriesThereAndKeepsWhatWasSent) {
    auto event = test::eventoBalcao("ev-7", "v-1", {linha("aaaaaa-1", "Suco", 2), linha("bbbbbb-2", "Sem preço", 1, std::nullopt),
                                                    linha("cccccc-3", "Bolo", 1)});
    EXPECT_EQ(failureOf(fichaService().send(event, driver)),
              QStringLiteral("Erro ao imprimir pedido Impossível imprimir ficha, valor unitário não encontrado"));
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Ficha 2 de 4")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ficha 3 de 4")));
    EXPECT_FALSE(text.contains(QStringLiteral("SEM PRECO")));
}

// This logo is valid base64 whose content is no image, so decoding succeeds and the failure comes
// from the driver. The network driver throws before any part of the first token is written, while
// the spooler driver goes on without the image and prints both tokens, one job each.
TEST_F(TicketTest, logoBytesThatAreNoImageFailEveryTokenOnTheNetworkButAreSkippedOnTheSpooler) {
    empresa->logoBase64 = QString::fromLatin1(QByteArrayLiteral("no image here").toBase64());
    auto event = test::eventoBalcao("ev-8", "v-1", {linha("aaaaaa-1", "Suco", 2)});
    EXPECT_EQ(failureOf(fichaService().send(event, driver)),
              QStringLiteral("Erro ao imprimir pedido Invalid image bytes for thermal printer"));
    EXPECT_FALSE(printed().contains("Ficha")) << "not even the first token";

    auto spooler = std::make_shared<test::FakeSpooler>();
    // The spooler has to list a printer with the name the driver is built with.
    spooler->printers = {QStringLiteral("POS-80")};
    const auto windows = std::make_shared<WindowsRawPrinter>(QStringLiteral("POS-80"), spooler);
    runTask(windows->connect());
    runTask(fichaService().send(event, windows));
    ASSERT_EQ(spooler->jobs.size(), 2);
    const QStringList lines = decodeEscPos(spooler->jobs[0].bytes).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("FEED")) << "the image's empty line stays";
    EXPECT_EQ(lines[3], QStringLiteral("[C B 4x4] SUCO")) << "the spooler prints full sizes";
}

// Text that is not base64 does not fail the send: the token prints without a logo, and that result
// is cached like a good one. At 9 s the cached result still serves; at 9 + 1 = 10 s the logo is
// read again, so the limit itself already counts as expired.
TEST_F(TicketTest, theLogoIsReadOnceEveryTenSecondsAndAnInvalidOneIsCachedToo) {
    empresa->logoBase64 = QStringLiteral("isto não é base64!");
    auto event = test::eventoBalcao("ev-9", "v-1", {linha("aaaaaa-1", "Suco", 1)});
    runTask(fichaService().send(event, driver));
    time.advance(9s);
    runTask(fichaService().send(event, driver));
    EXPECT_EQ(empresa->reads, 1);
    EXPECT_FALSE(printedText().contains(QStringLiteral("RASTER")));
    time.advance(1s);
    empresa->logoBase64 = QString::fromLatin1(test::logoPng().toBase64());
    runTask(fichaService().send(event, driver));
    EXPECT_EQ(empresa->reads, 2);
    EXPECT_TRUE(printedText().contains(QStringLiteral("RASTER 16x8")));

    // Drops the cache without moving the clock, so the next send must read again. With
    // semParametros set, the send still has to end well.
    FichaPrintService::forgetLogo();
    empresa->semParametros = true;
    runTask(fichaService().send(event, driver));
    EXPECT_EQ(empresa->reads, 3);
}

// The gate holds the logo read open while both sends start. QCoro tasks run as soon as they are
// called, so the first is waiting inside its read when the second begins and has to join it.
// Finishing the gate earlier would let the second find a finished cache entry, and the test would
// prove nothing about simultaneous reads.
TEST_F(TicketTest, tokensPrintingAtOnceShareOneLogoRead) {
    QPromise<void> gate;
    gate.start();
    empresa->gate = gate.future();
    auto event = test::eventoBalcao("ev-10", "v-1", {linha("aaaaaa-1", "Suco", 1)});
    // Named locals, so that the services outlive the suspended tasks. Two objects show that the
    // pending read is shared beyond a single service.
    FichaPrintService first = fichaService();
    FichaPrintService second = fichaService();
    QCoro::Task<> a = first.send(event, driver);
    QCoro::Task<> b = second.send(event, driver);
    gate.finish();
    runTask(std::move(a));
    runTask(std::move(b));
    EXPECT_EQ(empresa->reads, 1);
    EXPECT_EQ(printed().count("Ficha 1 de 1"), 2);
}

} // namespace
} // namespace pdv::order_tickets_test
