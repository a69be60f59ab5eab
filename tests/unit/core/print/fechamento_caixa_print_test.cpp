/*
 * Prints the closing receipt of a cash register operation and checks the bytes that reach the
 * printer. A fake network records what the driver writes, a decoder turns those bytes into text,
 * and the text is compared with golden files or searched for key lines. The first fixture hands
 * the service a driver that is already connected; the second goes through the factory-made use
 * case, which finds the operation by id and gets its printer from ThermalPrinterProvider. That
 * provider is static, so the second fixture has to set it up and empty it around each test. The
 * remaining test covers duration and difference texts without a printer.
 */
#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"
#include "core/print/application/tickets/fechamento_caixa_print_service.h"
#include "core/print/factories/make_print_encerramento_by_operacao_id.h"
#include "core/print/infra/drivers/net_work_printer.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "fakes/fake_printer_link.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/escpos_decoder.h"
#include "support/golden.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pdv::fechamento_caixa_print_test {
namespace {

using test::decodeEscPos;
using test::FakePrinterNetwork;
using test::runTask;

// The virtual clock starts at this moment and the sample operation closes on the same date, so the
// dates in the golden files don't depend on the day of the run.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(22, 15, 0));

/// A closed operation of 2 h 5 min with change, removals, and both lists, names with their accents.
OperacaoCaixa operacaoFechada() {
    OperacaoCaixa o;
    o.id = QStringLiteral("op-1");
    o.codigoTerminal = QStringLiteral("TERM01");
    o.nomeEmpresa = QStringLiteral("Padaria São José");
    o.dataAbertura = QDateTime(kAgora.date(), QTime(20, 10, 0));
    // The duration is 7512 s: the 2 h 5 min between 20:10 and 22:15 plus 12 s, which the receipt's
    // hours and minutes leave out.
    o.resumoFechamento = ResumoFechamento{.valorFornecido = 150,
                                          .diferencaValorFornecidoEValorCaixa = 10,
                                          .tempoOperacaoInSeconds = 2 * 3600 + 5 * 60 + 12,
                                          .responsavelFechamento = QStringLiteral("Joana Conceição"),
                                          .dataFechamento = QDateTime(kAgora.date(), QTime(22, 15, 0))};
    // These values bind by member order, so reordering the struct's fields moves amounts without a
    // compile error. The figures agree with each other: 1234.5 - 50.4 + 6 = 1190.1.
    o.resumoOperacao = {1234.5, 1190.1, 50.4, 6, 12, 2, 0, 0, 0};
    // The three payments add up to 300 + 600.1 + 300 = 1200.1, and less the 10 that gives 1190.1.
    // The last name is long on purpose of layout: it has to fit beside its amount.
    o.resumoPagamentos = {300, 1200.1, 10, 1190.1,
                          {{.nomeMeioPagamento = QStringLiteral("Dinheiro"), .valorContabilizado = 300},
                           {.nomeMeioPagamento = QStringLiteral("Cartão de crédito"), .valorContabilizado = 600.1},
                           {.nomeMeioPagamento = QStringLiteral("Vale-refeição Alimentação e Benefícios Corporativos"),
                            .valorContabilizado = 300}}};
    // The last amount matches the closing summary above: 150 handed in less 140 is the difference
    // of 10.
    o.resumoCaixa = {100, 250, 140};
    // One whole and one fractional quantity, so both number formats appear on the receipt.
    o.totalProdutosVendidos = std::vector<TotalProdutoVendido>{
        {.nome = QStringLiteral("PÃO DE QUEIJO"), .valorLiquidoFinal = 60, .quantidade = 12},
        {.nome = QStringLiteral("Café coado"), .valorLiquidoFinal = 7.5, .quantidade = 1.5}};
    o.totalAdicionaisVendidos = std::vector<TotalComplementoVendido>{{QStringLiteral("Requeijão"), 4}};
    return o;
}

/// The footer's branding line is text drawn in whatever font the machine has: keep its size, not its pixels.
QString semHashDoRodape(QString text) {
    // The pattern also requires the reset and the centred bold "www" line that follow, so another
    // raster keeps its hash and a change in it still shows. Group 1 carries the size over: a
    // raster of 576x40 becomes "RASTER 576x40 (branding)".
    static const QRegularExpression raster(QStringLiteral("RASTER (576x\\d+) [0-9a-f]{12}\nRESET\n\\[C B\\] www"));
    return text.replace(raster, QStringLiteral("RASTER \\1 (branding)\nRESET\n[C B] www"));
}

// Gives each test a connected driver on a fake network. The driver is built from the clock and the
// network, so both must stay declared before it: members are initialised in that order and
// destroyed in reverse.
class FechamentoTest : public ::testing::Test {
protected:
    // Connecting creates the link that print() and the tests read with links.back(); without it
    // that list would have no last element.
    void SetUp() override { runTask(driver->connect()); }

    [[nodiscard]] QString print(const OperacaoCaixa &operacao) {
        // Remembers how much the link already holds, so that only the bytes of this send are
        // decoded and nothing written earlier gets into the golden text.
        const std::size_t before = network.links.back()->written.size();
        runTask(FechamentoCaixaPrintService().send(operacao, driver));
        return semHashDoRodape(decodeEscPos(network.links.back()->written.mid(qsizetype(before))));
    }

    VirtualTime time{kAgora};
    FakePrinterNetwork network;
    std::shared_ptr<NetWorkPrinter> driver = std::make_shared<NetWorkPrinter>(
        EthernetConnection{QStringLiteral("127.0.0.1"), 9100}, time, network.factory());
};

// Product names keep their accents while the name of the person who closed the operation prints
// without them, so the two lines must not share one text conversion.
TEST_F(FechamentoTest, aClosedOperationWithBothListsKeepsTheNamesAccents) {
    const QString text = print(operacaoFechada());
    test::expectMatchesGolden(text, QStringLiteral("print/fechamento_com_listas.txt"));
    EXPECT_TRUE(text.contains(QStringLiteral("PÃO DE QUEIJO")));
    EXPECT_TRUE(text.contains(QStringLiteral("Reponsavel: Joana Conceicao")));
}

TEST_F(FechamentoTest, withoutListsRemovalsOrChangeOnlyTheDrawerShowsTheChange) {
    OperacaoCaixa o = operacaoFechada();
    // One list is unset and the other is present but empty; both must drop their "VENDIDOS"
    // section, heading included.
    o.totalProdutosVendidos.reset();
    o.totalAdicionaisVendidos = std::vector<TotalComplementoVendido>{};
    o.resumoOperacao.totalComplementoDiminui = 0;
    o.resumoPagamentos.totalTroco = 0;
    o.resumoFechamento->diferencaValorFornecidoEValorCaixa = 0;
    const QString text = print(o);
    test::expectMatchesGolden(text, QStringLiteral("print/fechamento_sem_listas.txt"));
    EXPECT_FALSE(text.contains(QStringLiteral("VENDIDOS")));
    EXPECT_FALSE(text.contains(QStringLiteral("TOT. REMOCOES")));
    // With no change among the payments, that line disappears and the drawer's own line is the one
    // left, hence exactly one match.
    EXPECT_EQ(text.count(QStringLiteral("TOT. TROCO")), 1);
}

TEST_F(FechamentoTest, anOpenOperationPrintsNothingAndFailsWithTheCheckText) {
    OperacaoCaixa o = operacaoFechada();
    // Without a closing summary the operation counts as open, and the service refuses it.
    o.resumoFechamento.reset();
    const QByteArray before = network.links.back()->written;
    try {
        runTask(FechamentoCaixaPrintService().send(o, driver));
        ADD_FAILURE() << "printed an open operation";
    } catch (const std::exception &error) {
        // The expected text is the service's prefix followed by the validation error's own text,
        // so this pins both the check and how its message is wrapped.
        EXPECT_EQ(errorText(error), QStringLiteral("Erro ao imprimir fecahmento, ") +
                                        errorText(ValidationDomainError(QStringLiteral("Erro ao imprimir fechamento"))));
    }
    // Compares the whole stream, so even a lone setup command sent before the check would fail the
    // test.
    EXPECT_EQ(network.links.back()->written, before);
}

TEST_F(FechamentoTest, aPrinterFailureIsWrappedTheSameWay) {
    // Set after SetUp has connected, so the connection succeeds and the failure comes from
    // writing.
    network.writeOutcome = FakePrinterNetwork::Outcome::fail;
    try {
        runTask(FechamentoCaixaPrintService().send(operacaoFechada(), driver));
        ADD_FAILURE() << "the send succeeded";
    } catch (const std::exception &error) {
        EXPECT_TRUE(errorText(error).startsWith(QStringLiteral("Erro ao imprimir fecahmento, "))) << errorText(error).toStdString();
    }
}

// Durations drop the seconds instead of rounding: 45 min 30 s gives "45min". Zero minutes are left
// out when there are hours, but 20 s still prints "0min", and hours run past a day: 93660 s gives
// "26h 1min".
TEST(FechamentoTexts, durationsAndDifferences) {
    struct Tempo {
        qint64 segundos;
        const char *esperado;
    };
    for (const Tempo &t : {Tempo{45 * 60 + 30, "45min"}, Tempo{20, "0min"}, Tempo{2 * 3600, "2h"},
                           Tempo{2 * 3600 + 59, "2h"}, Tempo{2 * 3600 + 5 * 60, "2h 5min"}, Tempo{26 * 3600 + 60, "26h 1min"}}) {
        EXPECT_EQ(fechamento::tempoOperacao(t.segundos), QString::fromLatin1(t.esperado)) << t.segundos;
    }
    struct Dif {
        double valor;
        const char *esperado;
    };
    // A positive difference gets a plus sign. The sign follows the rounded amount, so -0.001
    // prints as "0,00" and not "-0,00".
    for (const Dif &d : {Dif{10, "+10,00"}, Dif{-10, "-10,00"}, Dif{0, "0,00"}, Dif{-0.001, "0,00"}, Dif{1234.5, "+1.234,50"}}) {
        EXPECT_EQ(fechamento::diferenca(d.valor), QString::fromLatin1(d.esperado)) << d.valor;
    }
}

/// The back office's cash register holding one operation, or none ("not found").
class OperacaoPorId final : public OperacaoCaixaGateway {
public:
    std::optional<OperacaoCaixa> operacao;
    // The ids asked for, in order, so a test can tell how many lookups were made.
    QStringList pedidos;
    QCoro::Task<std::optional<OperacaoCaixa>> getOperacaoById(QString id, TipoRetornoOperacaoCaixa) override {
        pedidos << id;
        const std::optional<OperacaoCaixa> found = operacao;
        co_return found;
    }
    QCoro::Task<std::optional<OperacaoCaixa>> getCurrentOperacao(TipoRetornoOperacaoCaixa) override { co_return std::nullopt; }
    QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> findManyOperacoesFinalizadas() override { co_return {}; }
    QCoro::Task<std::optional<std::vector<Movimentacao>>> listCurrentMovimentacoes() override { co_return std::nullopt; }
    QCoro::Task<> registrySangria(QString, QString, double) override { co_return; }
    QCoro::Task<> registrySuprimento(QString, QString, double) override { co_return; }
    QCoro::Task<EncerraOperacaoRes> encerraCurrentOperacao(QString, double) override { co_return {}; }
};

// Runs the real use case over a gateway the test fills in. Both share one gateway object, so
// setting its operation after construction still reaches the use case.
class EncerramentoUseCase : public ::testing::Test {
protected:
    void SetUp() override { ThermalPrinterProvider::configure({&time, network.factory(), nullptr}); }
    void TearDown() override {
        // Printers are cleared while the provider still has this fixture's clock and network; only
        // then is the configuration reset, since it holds a pointer to a clock that dies with the
        // fixture.
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
    }
    static ImpressoraEntity impressora() {
        ImpressoraEntity i;
        i.nome = QStringLiteral("Caixa");
        i.codigoInterno = QStringLiteral("CX");
        i.ethernetConnection = EthernetConnection{QStringLiteral("127.0.0.1"), 9100};
        return i;
    }

    VirtualTime time{kAgora};
    FakePrinterNetwork network;
    std::shared_ptr<OperacaoPorId> operacoes = std::make_shared<OperacaoPorId>();
    std::shared_ptr<GetOperacaoByIdUseCase> porId = std::make_shared<GetOperacaoByIdUseCase>(operacoes);
};

TEST_F(EncerramentoUseCase, printsTheOperationAndLetsThePrinterGo) {
    operacoes->operacao = operacaoFechada();
    runTask(makePrintEncerramentoByOpereacaoId(porId)->execute(QStringLiteral("op-1"), impressora()));
    // An assertion rather than an expectation, because the next line reads the last link.
    ASSERT_EQ(network.links.size(), 1u);
    EXPECT_TRUE(decodeEscPos(network.links.back()->written).contains(QStringLiteral("FECHAMENTO TERMINAL #TERM01")));
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
    EXPECT_EQ(operacoes->pedidos, QStringList{QStringLiteral("op-1")});
}

// Two failures in a row: first no operation is found, then one is found but still open. The final
// check covers both, since a printer left behind by either would still be listed.
TEST_F(EncerramentoUseCase, aFailureReachesTheCallerWithNoPrinterLeftConnected) {
    EXPECT_THROW(runTask(makePrintEncerramentoByOpereacaoId(porId)->execute(QStringLiteral("op-1"), impressora())),
                 NotFoundDomainError);
    operacoes->operacao = operacaoFechada();
    operacoes->operacao->resumoFechamento.reset();
    EXPECT_THROW(runTask(makePrintEncerramentoByOpereacaoId(porId)->execute(QStringLiteral("op-1"), impressora())),
                 PdvError);
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
}

} // namespace
} // namespace pdv::fechamento_caixa_print_test
