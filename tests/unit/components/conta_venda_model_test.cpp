// The bill's texts from a sale built as the domain builds it, and its print flow over fakes of the print
// and the sheet.
#include "backend/schema/structs/pagamento_structs.h"
#include "components/conta_venda/conta_venda_model.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fixed_database_source.h"
#include "support/run_task.h"
#include "unit/core/venda/venda_sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

// Sales are built as domain entities and turned into structs by the presenter, then given to the
// bill's model, whose texts, rows and print flow are checked. Payments and totals are set on the
// struct afterwards, so a test can choose them without matching product lines. For printing, the
// model first opens a picker, then awaits the print function it was given, shows a sheet with the
// outcome and keeps the result. The picker has to be open before the print for its closing or
// staying to mean anything.
VendaEntityStruct contaVenda(std::vector<ProdutoLancadoEntity> linhas) {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("venda-b1");
    f.codigoVenda = QStringLiteral("CODIGOAB");
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = std::move(linhas), .dataUltimoProdutoLancado = test::utc("2026-01-01T10:00:00.000Z")});
    f.abertoPor = test::usuario("abriu");
    f.ultimoResponsavel = test::usuario("caixa");
    f.dataCriacao = test::utc("2026-01-01T10:00:00.000Z");
    f.dataUltimaModificacao = f.dataCriacao;
    // Going through the entity and the presenter gives the model lines in the shape the
    // application produces, not one invented by the test.
    return VendaDomainPresenter::toStruct(VendaBalcaoEntity::load(std::move(f)));
}

// The defaults describe a payment the bill lists. Cancelling it takes it off the list, and so does
// using TEF without the confirmation. The id is taken from the method's name, so payments of one
// sale should have different names.
PagamentoEntityStruct contaPagamento(const char *meio, double valor, bool cancelado = false, bool tef = false,
                                     bool tefConfirmado = false) {
    PagamentoEntityStruct::Fields f;
    f.id = QString::fromLatin1(meio);
    f.valor = valor;
    f.meioPagamento = MeioPagamentoEntityStruct({.nome = QString::fromUtf8(meio)});
    f.cancelado = cancelado;
    f.isTefUsed = tef;
    f.isTefConfirmed = tefConfirmado;
    return PagamentoEntityStruct(std::move(f));
}

struct ContaFixture : ::testing::Test {
    // Without an argument the print function is empty, which is enough for tests that read texts;
    // a test that prints has to pass one.
    ContaVendaServices services(ContaVendaServices::Imprimir imprimir = {}) {
        return {clock, notifier, semBanco, std::move(imprimir)};
    }
    VirtualTime clock;
    test::FakeNotifier notifier;
    test::FixedDatabaseSource semBanco;
};

TEST(ContaVendaTexts, quantitiesMoneyAndTheQuantityColumn) {
    // At most three decimals are kept and trailing zeros go: 2.0004 rounds to 2,000 and shows as
    // "2x", while 1.1006 rounds to "1,101x".
    const std::pair<double, const char *> produtos[] = {
        {2, "2x"}, {10, "10x"}, {1.5, "1,5x"}, {0.25, "0,25x"}, {0.75, "0,75x"}, {2.125, "2,125x"}, {2.0004, "2x"},
        {1.1006, "1,101x"},
    };
    for (const auto &[q, texto] : produtos) EXPECT_EQ(formatQuantidadeProduto(q), QString::fromLatin1(texto)) << q;

    // Complements show whole quantities, with halves going up: 2.5 gives 3, where rounding to even
    // would give 2.
    const std::pair<double, const char *> complementos[] = {{1, "1x"}, {1.5, "2x"}, {2.5, "3x"}, {2.4, "2x"}};
    for (const auto &[q, texto] : complementos) EXPECT_EQ(formatQuantidadeComplemento(q), QString::fromLatin1(texto)) << q;

    // The longest text decides. The expected widths fit ten per character, held between 30 and 80:
    // "2,125x" has six characters and gives 60, "2x" stays at 30, and the twelve of "1234567,125x"
    // stop at 80.
    const std::pair<QStringList, int> larguras[] = {
        {{}, 30}, {{"2x"}, 30}, {{"0,75x"}, 50}, {{"1x", "2,125x"}, 60}, {{"1234567,125x"}, 80},
    };
    for (const auto &[textos, largura] : larguras) EXPECT_EQ(larguraColunaQuantidade(textos), largura) << textos.join(u' ').toStdString();

    // There is no thousands separator, and the minus sign follows the currency symbol. An amount
    // that rounds to zero loses its sign, so -0.001 does not show as "R$ -0,00".
    const std::pair<double, const char *> valores[] = {
        {1234.5, "R$ 1234,50"}, {-5, "R$ -5,00"}, {0, "R$ 0,00"}, {-0.001, "R$ 0,00"}, {1000000, "R$ 1000000,00"},
    };
    for (const auto &[v, texto] : valores) EXPECT_EQ(contaMoneyText(v), QString::fromUtf8(texto)) << v;
}

TEST_F(ContaFixture, groupsInFirstLineOrderWithTheirComplementsAndNotes) {
    ProdutoLancadoEntity suco = test::linha({.id = "l2", .valor = 8, .produtoId = "prod-2", .nome = "Suco", .quantidade = 1.25});
    // Just the two fields set here change in the copy; the product, price and quantity of the line
    // stay.
    ProdutoLancadoEntity::Changes extras;
    extras.complementos = std::vector{test::complementoLancado("gelo", 3, 2)};
    extras.observacoes = std::vector{ObservacaoProdutoLancadaEntity::load(QStringLiteral("o1"), QStringLiteral("sem açúcar"),
                                                                           test::utc("2026-01-01T10:00:02.000Z"))};
    suco = suco.copyWith(std::move(extras));
    // l1 and l3 give no product id, so they share the builder's default, and l2 stands between
    // them. Folding therefore has to match lines that are not neighbours: 1 + 2 = 3 units at 10,00
    // make 30,00.
    const VendaEntityStruct venda = contaVenda({
        test::linha({.id = "l1", .valor = 10, .lancadoPreviamente = true, .nome = "X-Burguer", .quantidade = 1}),
        suco,
        test::linha({.id = "l3", .valor = 10, .lancadoPreviamente = true, .nome = "X-Burguer", .quantidade = 2}),
        test::linha({.id = "l4", .valor = 5, .produtoId = "prod-3", .nome = "", .quantidade = 1}),
    });
    ContaVendaModel model(services(), venda);

    const std::vector<ContaGrupo> &grupos = model.gruposConta();
    // Fatal on a mismatch, because the rows are indexed below.
    ASSERT_EQ(grupos.size(), 3U);
    EXPECT_FALSE(model.vazia());
    // Two lines of one product fold into one row, where the first of them stood.
    EXPECT_EQ(grupos[0].quantidade, QStringLiteral("3x"));
    EXPECT_EQ(grupos[0].nome, QStringLiteral("X-Burguer"));
    EXPECT_EQ(grupos[0].valorUnitario, QStringLiteral("R$ 10,00"));
    EXPECT_EQ(grupos[0].valorTotal, QStringLiteral("R$ 30,00"));
    EXPECT_TRUE(grupos[0].lancadoPreviamente);
    EXPECT_TRUE(grupos[0].detalhes.empty());

    EXPECT_EQ(grupos[1].quantidade, QStringLiteral("1,25x"));
    EXPECT_FALSE(grupos[1].lancadoPreviamente);
    ASSERT_EQ(grupos[1].detalhes.size(), 2U);
    // A complement's total is its price times its own quantity, 3 × 2 = 6,00. The 1,25 of the
    // product it belongs to does not enter, or it would be 7,50.
    const ContaLinhaDetalhe &gelo = grupos[1].detalhes[0];
    EXPECT_EQ(gelo.quantidade, QStringLiteral("2x"));
    EXPECT_EQ(gelo.valorUnitario, QStringLiteral("R$ 3,00"));
    EXPECT_EQ(gelo.valorTotal, QStringLiteral("R$ 6,00"));
    // Notes come after the complements in the same list of details. They are set in capitals,
    // accents included, and leave the quantity and price columns empty.
    const ContaLinhaDetalhe &nota = grupos[1].detalhes[1];
    EXPECT_EQ(nota.descricao, QStringLiteral("SEM AÇÚCAR"));
    EXPECT_TRUE(nota.quantidade.isEmpty() && nota.valorUnitario.isEmpty() && nota.valorTotal.isEmpty());

    // A product without a name still gets a readable row, under a fixed word.
    EXPECT_EQ(grupos[2].nome, QStringLiteral("produto"));
    // "1,25x" is the longest quantity.
    EXPECT_EQ(model.larguraQuantidade(), 50);
    // The second accessor must agree with the first on the number of rows.
    EXPECT_EQ(model.grupos().size(), 3);
}

TEST_F(ContaFixture, anEmptySaleShowsNoItemsButItsSummary) {
    // This sale has a kind and dates but no lines, and has been through the presenter, unlike the
    // default struct below.
    ContaVendaModel semItens(services(), contaVenda({}));
    EXPECT_TRUE(semItens.vazia());
    EXPECT_EQ(semItens.larguraQuantidade(), 30);

    // What the payment bar hands when it has no sale: not even a kind to map.
    ContaVendaModel vazia(services(), VendaEntityStruct());
    EXPECT_TRUE(vazia.vazia());
    // Totals that were not set read as zero and leave nothing to pay.
    EXPECT_EQ(vazia.totalTexto(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(vazia.acrescimosTexto(), QStringLiteral("R$ 0,00"));
    EXPECT_FALSE(vazia.temRestante());
    EXPECT_TRUE(vazia.pagamentos().isEmpty());
}

TEST_F(ContaFixture, summaryAndOnlyTheValidPayments) {
    struct Case {
        const char *name;
        std::vector<PagamentoEntityStruct> pagamentos;
        int listados;
        // Whether the list scrolls: four payments still fit, the fifth turns it on.
        bool rolam;
    };
    // In the last case two of five payments remain: the plain Dinheiro and the Débito whose TEF
    // was confirmed. Two others are cancelled and the Crédito has its TEF unconfirmed.
    const Case cases[] = {
        {"três", {contaPagamento("Dinheiro", 10), contaPagamento("Pix", 5), contaPagamento("Débito", 5)}, 3, false},
        {"quatro",
         {contaPagamento("Dinheiro", 10), contaPagamento("Pix", 5), contaPagamento("Débito", 5), contaPagamento("Crédito", 1)},
         4, false},
        {"cinco",
         {contaPagamento("Dinheiro", 10), contaPagamento("Pix", 5), contaPagamento("Débito", 5), contaPagamento("Crédito", 1),
          contaPagamento("Vale", 2)},
         5, true},
        {"cancelado e TEF sem confirmação fora",
         {contaPagamento("Dinheiro", 10), contaPagamento("Pix", 5, true), contaPagamento("Crédito", 7, false, true, false),
          contaPagamento("Débito", 3, false, true, true), contaPagamento("Vale", 1, true)},
         2, false},
    };
    for (const Case &c : cases) {
        VendaEntityStruct venda = contaVenda({});
        venda.setPagamentos(c.pagamentos);
        ContaVendaModel model(services(), venda);
        EXPECT_EQ(model.pagamentos().size(), c.listados) << c.name;
        EXPECT_EQ(model.pagamentosRolam(), c.rolam) << c.name;
    }

    VendaEntityStruct venda = contaVenda({});
    // The cancelled Pix stays in the sale; leaving it out is the model's work.
    venda.setPagamentos(std::vector{contaPagamento("Cartão de débito", 12.5), contaPagamento("Pix", 4, true)});
    venda.setTotalAcrescimo(2);
    venda.setTotalTaxas(3.3);
    venda.setTotalDesconto(-1);
    // The sale has no lines, so the total shown can come from this field alone and not from a sum
    // over products.
    venda.setValorFinal(1234.5);
    venda.setTotalPago(12.5);
    venda.setTotalNaoPago(1222);
    ContaVendaModel model(services(), venda);
    // Method names are put in capitals with their accents: "Cartão de débito" becomes "CARTÃO DE
    // DÉBITO".
    const QVariantMap primeiro = model.pagamentos().at(0).toMap();
    EXPECT_EQ(primeiro.value(QStringLiteral("nome")).toString(), QStringLiteral("CARTÃO DE DÉBITO"));
    EXPECT_EQ(primeiro.value(QStringLiteral("valor")).toString(), QStringLiteral("R$ 12,50"));
    EXPECT_EQ(model.acrescimosTexto(), QStringLiteral("R$ 2,00"));
    EXPECT_EQ(model.taxasTexto(), QStringLiteral("R$ 3,30"));
    EXPECT_EQ(model.descontosTexto(), QStringLiteral("R$ -1,00"));
    EXPECT_EQ(model.totalTexto(), QStringLiteral("R$ 1234,50"));
    EXPECT_EQ(model.totalPagoTexto(), QStringLiteral("R$ 12,50"));
    EXPECT_TRUE(model.temRestante());
    EXPECT_EQ(model.totalRestanteTexto(), QStringLiteral("R$ 1222,00"));

    // A zero balance counts as paid, so the remaining row goes away.
    venda.setTotalNaoPago(0);
    EXPECT_FALSE(ContaVendaModel(services(), venda).temRestante());
}

TryBaseOutputStruct contaResultado(bool success, const char *message) {
    return TryBaseOutputStruct(TryBaseOutputStruct::Fields{success, QString::fromUtf8(message)});
}

TEST_F(ContaFixture, aPrintTellsItsOutcomeAndOnlyASuccessClosesThePicker) {
    struct Case {
        const char *name;
        std::function<TryBaseOutputStruct()> outcome;   // throws for a failing print
        const char *sheet;
        // The height asked for the sheet: the errors use a fixed 130, and the success leaves it
        // unset.
        std::optional<double> height;
        bool pickerStays;
    };
    // A refused print shows the message it came with, even an empty one, which leaves the title
    // and a bare separator. An exception shows the fixed connection message instead, so its own
    // text, "socket", does not reach the operator.
    const Case cases[] = {
        {"impresso", [] { return contaResultado(true, "Impressão realizada com sucesso"); },
         "Sucesso | Pedido impresso com sucesso", std::nullopt, false},
        {"impressora fora", [] { return contaResultado(false, "Verifique a conexão com a impressora e tente novamente"); },
         "Erro ao imprimir pedido | Verifique a conexão com a impressora e tente novamente", 130.0, true},
        {"sem sucesso nem mensagem", [] { return TryBaseOutputStruct(); }, "Erro ao imprimir pedido | ", 130.0, true},
        {"exceção", []() -> TryBaseOutputStruct { throw std::runtime_error("socket"); },
         "Erro ao imprimir pedido | Verifique a conexão com a impressora e tente novamente", 130.0, true},
    };
    for (const Case &c : cases) {
        // New for each case, so the first sheet and the first height belong to this print.
        test::FakeNotifier sheets;
        std::vector<std::pair<QString, bool>> impressos;
        auto outcome = c.outcome;
        // A coroutine lambda reads its captures through the lambda object, not from its own frame.
        // The services that hold it are moved into the model, which lives until the print has run;
        // the list captured by reference lives as long.
        ContaVendaServices s{clock, sheets, semBanco,
                             [&impressos, outcome](VendaEntityStruct v, ImpressoraEntityStruct i,
                                                   bool detalhada) -> QCoro::Task<TryBaseOutputStruct> {
                                 impressos.emplace_back(v.id() + u'@' + i.id(), detalhada);
                                 // The throwing case throws here, inside the coroutine, so the
                                 // model meets the exception when it awaits the task and not when
                                 // it calls the function.
                                 co_return outcome();
                             }};
        ContaVendaModel model(std::move(s), contaVenda({}));
        // This opens the picker and prints nothing: the single recorded print comes from the call
        // that names a printer.
        model.imprimir();
        ASSERT_NE(model.picker(), nullptr) << c.name;
        EXPECT_TRUE(model.picker()->showPrintMode());

        runTask(model.imprimirEm(ImpressoraEntityStruct({.id = QStringLiteral("p1")}), false));

        ASSERT_EQ(impressos.size(), 1U) << c.name;
        EXPECT_EQ(impressos[0].first, QStringLiteral("venda-b1@p1"));
        EXPECT_FALSE(impressos[0].second);
        EXPECT_EQ(sheets.sheets, QStringList{QString::fromUtf8(c.sheet)}) << c.name;
        EXPECT_EQ(sheets.heights.at(0), c.height) << c.name;
        // The picker stays open after a failure, so another printer can be chosen without starting
        // over.
        EXPECT_EQ(model.picker() != nullptr, c.pickerStays) << c.name;
        ASSERT_TRUE(model.printResult().has_value());
        EXPECT_EQ(model.printResult()->success(), !c.pickerStays) << c.name;
    }
}

TEST_F(ContaFixture, theLayoutChosenInThePickerReachesThePrint) {
    std::vector<bool> detalhadas;
    ContaVendaModel model(services([&detalhadas](VendaEntityStruct, ImpressoraEntityStruct,
                                                 bool detalhada) -> QCoro::Task<TryBaseOutputStruct> {
                              detalhadas.push_back(detalhada);
                              // A failed result keeps the picker open, which the rest of the test
                              // depends on; a success would have closed it.
                              co_return contaResultado(false, "x");
                          }),
                          contaVenda({}));
    model.imprimir();
    runTask(model.imprimirEm(ImpressoraEntityStruct({.id = QStringLiteral("p1")}), true));
    EXPECT_EQ(detalhadas, std::vector<bool>{true});
    // A second "Imprimir" while the picker is open keeps that picker.
    SelectPrinterFromListModel *picker = model.picker();
    model.imprimir();
    EXPECT_EQ(model.picker(), picker);
    // Closing by hand drops the picker without a print.
    model.fecharPicker();
    EXPECT_EQ(model.picker(), nullptr);
}

} // namespace
} // namespace pdv
