/*
 * Covers the money and editing rules of VendaComportamento, which holds a sale's lines, fees,
 * payments, customer and fiscal data. Totals run from the valid lines through the sale's increase
 * and then its discount, after which the fees are added and the payments taken off. Edits return a
 * new sale, often paired with the line, fee or payment concerned, so tests chain the results and
 * can still check the old value. Times come from a fixed clock, and storage status decides whether
 * a removal leaves a marked entry.
 */
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/domain/entities/venda_comportamento.h"
#include "core/venda/errors/venda_already_paid.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::expectValidationError;
using test::LinhaSpec;
using test::linha;
using test::money;
using test::TaxaSpec;
using test::taxaLancada;
using test::usuario;

const QString kDescontoGrande = QStringLiteral("O desconto não pode ser maior ou igual ao valor do produto");

// Builds a sale with no payments or adjustments. Its last-line time is earlier than the fixture's
// clock, so a new stamp can be told from the initial one.
VendaComportamento venda(std::vector<ProdutoLancadoEntity> produtos, std::vector<TaxaLancadaEntity> taxas = {}) {
    return VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = std::move(produtos),
        .taxasLancadas = std::move(taxas),
        .dataUltimoProdutoLancado = test::utc("2026-01-01T10:00:00.000Z"),
    });
}

// Keeps the order of the list, so comparing ids also checks positions.
std::vector<QString> ids(const std::vector<ProdutoLancadoEntity> &produtos) {
    std::vector<QString> out;
    for (const ProdutoLancadoEntity &p : produtos) out.push_back(p.id());
    return out;
}

class VendaComportamentoTest : public ::testing::Test {
protected:
    // Lines of 40 (taxable) and 20, a 10 % fee and a fixed fee of 5 with 2 units.
    VendaComportamento mesaComTaxas() const {
        return venda({linha({.id = "a", .valor = 40, .taxavel = true}), linha({.id = "b", .valor = 20, .taxavel = false})},
                     {taxaLancada({.taxaId = "servico", .tipo = TipoTaxa::percentual, .valor = 0.1}),
                      taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 5, .quantidade = 2})});
    }
    // Keeps just the resulting sale; tests that need the payment itself call addNewPagamento
    // directly.
    VendaComportamento pagar(const VendaComportamento &v, FormasPagamentoAceitas forma, double valor) const {
        return v.addNewPagamento(clock, test::meio(forma), usuario(), valor).comportamento;
    }

    VirtualTime clock{test::utc("2026-03-10T15:30:00.000Z")};
};

TEST_F(VendaComportamentoTest, feesAreChargedOnTheTaxableLinesBeforeTheSaleDiscount) {
    const VendaComportamento v = mesaComTaxas();
    // Both lines add up to 60, but the percentage sees only the taxable 40 and gives 4. The fixed
    // fee gives 5 × 2 = 10, so the sale comes to 60 + 14 = 74.
    EXPECT_EQ(v.totalProdutos(), money("60"));
    EXPECT_EQ(v.somaProdutosTaxaveis(), money("40"));
    EXPECT_EQ(v.totalTaxasPercentuais(), money("4"));
    EXPECT_EQ(v.totalTaxasFixas(), money("10"));
    EXPECT_EQ(v.totalTaxas(), money("14"));
    EXPECT_EQ(v.valorFinalVenda(), money("74"));

    // The discount takes 6 off the products' 60 and leaves the fees at 14: 54 + 14 = 68. Charging
    // the percentage on the discounted line would have made the fees 13.60.
    const VendaComportamento comDesconto = v.setVendaDiscount(std::make_shared<PercentageDiscount>(0.1));
    EXPECT_EQ(comDesconto.totalTaxas(), money("14"));
    EXPECT_EQ(comDesconto.valorFinalProdutosSemTaxas(), money("54"));
    EXPECT_EQ(comDesconto.valorFinalVenda(), money("68"));
    EXPECT_EQ(comDesconto.totalDescontoVenda(), money("6"));
}

TEST_F(VendaComportamentoTest, removedLinesAndFeesAndUnknownFeeKindsCountAsTheyShould) {
    VendaComportamento v = mesaComTaxas();
    // Rebuilds the sale with a stored line of 100, which will stay in the list when removed, and a
    // fee of unknown kind.
    v = venda({linha({.id = "a", .valor = 40}), linha({.id = "b", .valor = 20, .taxavel = false}),
               linha({.id = "c", .valor = 100, .lancadoPreviamente = true})},
              {v.taxasLancadas()[0], v.taxasLancadas()[1],
               taxaLancada({.taxaId = "outra", .tipo = TipoTaxa::unknown, .valor = 3})});
    v = v.removeProduto(clock, QStringLiteral("c"), usuario(), QStringLiteral("cliente desistiu"));
    v = v.popTaxa(clock, QStringLiteral("nada"), QStringLiteral("user-1"));   // no such fee: no change

    // The removed line is still listed but left out of the valid ones, so its 100 does not reach
    // the total.
    EXPECT_EQ(v.produtosLancados().size(), 3u);
    EXPECT_EQ(ids(v.produtosLancadosValidos()), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(v.valorFinalVenda(), money("74"));
    // The unknown fee counts as a valid entry but belongs to neither the fixed nor the percentage
    // list, and it charges nothing.
    EXPECT_EQ(v.taxasLancadasValidas().size(), 3u);
    ASSERT_EQ(v.taxasFixas().size(), 1u);
    EXPECT_EQ(v.taxasFixas()[0].taxaId(), QStringLiteral("couvert"));
    ASSERT_EQ(v.taxasPercentuais().size(), 1u);
    EXPECT_EQ(v.taxasPercentuais()[0].taxaId(), QStringLiteral("servico"));
    EXPECT_EQ(v.totalTaxas(), v.totalTaxasFixas().sumSaleValue(v.totalTaxasPercentuais()));
}

TEST_F(VendaComportamentoTest, theSaleIncreasesBeforeItDiscountsAndShowsBothOnTheProducts) {
    // A line of 50 with a 10 % discount of its own (45) and one of 55: 100 of products.
    ProdutoLancadoEntity comDesconto =
        linha({.id = "a", .valor = 50}).setDiscount(std::make_shared<PercentageDiscount>(0.1));
    VendaComportamento v = venda({comDesconto, linha({.id = "b", .valor = 55})});
    // 100 plus 10 % is 110, and 10 % off that is 99. The final amount would be 99 in either order;
    // it is the discount of 11, not 10, that shows the increase came first.
    v = v.setVendaIncrease(std::make_shared<PercentageIncrease>(0.1))
            .setVendaDiscount(std::make_shared<PercentageDiscount>(0.1));

    EXPECT_EQ(v.totalProdutos(), money("100"));
    EXPECT_EQ(v.valorFinalProdutosSemTaxas(), money("99"));
    EXPECT_EQ(v.totalAcrescimoVenda(), money("10"));
    // The discount is measured where it applies, on the increased 110: 100 + 10 − 11 is the 99 charged.
    EXPECT_EQ(v.totalDescontoVenda(), money("11"));
    EXPECT_EQ(v.totalAcrescimo(), money("10"));
    // The sale's 11 plus the 5 that the first line takes off by itself.
    EXPECT_EQ(v.totalDesconto(), money("16"));

    // Both stay set; an adjustment of 0 is not in force.
    const VendaComportamento zero = v.setVendaIncrease(std::make_shared<FixedIncrease>(0));
    EXPECT_TRUE(zero.descontoVenda());
    EXPECT_EQ(zero.totalAcrescimoVenda(), money("0"));
    EXPECT_EQ(zero.valorFinalProdutosSemTaxas(), money("90"));
}

TEST_F(VendaComportamentoTest, aFixedSaleDiscountNotBelowItsBaseIsAcceptedButTheTotalsFail) {
    // Setting the discount does not compare it with the total, because later edits may still raise
    // the base. The check happens when a total is worked out, and equal to the base is already too
    // much.
    const VendaComportamento v =
        venda({linha({.valor = 50})}).setVendaDiscount(std::make_shared<FixedDiscount>(50));
    expectValidationError([&] { (void)v.valorFinalVenda(); }, kDescontoGrande);
    expectValidationError([&] { (void)v.totalNaoPago(); }, kDescontoGrande);
    expectValidationError([&] { (void)v.troco(); }, kDescontoGrande);
    expectValidationError([&] { (void)v.totalDescontoVenda(); }, kDescontoGrande);
    // Taking a payment needs the outstanding amount, so it fails in the same way and records
    // nothing.
    expectValidationError(
        [&] { (void)v.addNewPagamento(clock, test::meio(FormasPagamentoAceitas::MONEY), usuario(), 10); },
        kDescontoGrande);
    EXPECT_EQ(v.pagamentosValidos().size(), 0u);

    // After a fixed increase of 10 the total passes (60 − 50), and so does the discount shown, measured on
    // the same 60.
    const VendaComportamento aumentada = v.setVendaIncrease(std::make_shared<FixedIncrease>(10));
    EXPECT_EQ(aumentada.valorFinalVenda(), money("10"));
    EXPECT_EQ(aumentada.totalDesconto(), money("50"));
}

TEST_F(VendaComportamentoTest, paymentsSettleTheTotalAndOverpaymentIsChange) {
    struct Case {
        double pago;
        const char *naoPago;
        const char *troco;
    };
    // The sale costs 74. Paying 80 makes the unpaid amount -6 and the change 6; paying 70 leaves 4
    // unpaid, and the change stays at 0 rather than going negative.
    const Case cases[] = {{80, "-6", "6"}, {70, "4", "0"}, {74, "0", "0"}};
    for (const Case &c : cases) {
        const VendaComportamento v = pagar(mesaComTaxas(), FormasPagamentoAceitas::MONEY, c.pago);
        EXPECT_EQ(v.totalPago(), SaleValue::fromDouble(c.pago)) << c.pago;
        EXPECT_EQ(v.totalNaoPago(), money(c.naoPago)) << c.pago;
        EXPECT_EQ(v.troco(), money(c.troco)) << c.pago;
    }
}

TEST_F(VendaComportamentoTest, aPercentageIsChargedInWholeCentavosAndTheTotalIsWhatIsPaid) {
    // 10 % of 10.05 is 1.005: the line charges 1.01 more, and the sale 11.06.
    const ProdutoLancadoEntity l = linha({.valor = 10.05}).setIncrease(std::make_shared<PercentageIncrease>(0.1));
    // The sale sums amounts already rounded per line: 10.05 + 1.01 = 11.06. Without that rounding
    // the total would be 11.055, which no payment in cents could settle exactly.
    const VendaComportamento v = venda({l});
    EXPECT_EQ(l.acrescimoAplicado(), money("1.01"));
    EXPECT_EQ(v.valorFinalVenda(), money("11.06"));
    EXPECT_EQ(v.totalNaoPago(), money("11.06"));

    // An amount of 0 means whatever is still unpaid, here the full 11.06.
    const auto r = v.addNewPagamento(clock, test::meio(FormasPagamentoAceitas::CREDIT), usuario(), 0);
    EXPECT_EQ(r.pagamento.valor(), money("11.06"));
    EXPECT_EQ(r.comportamento.totalNaoPago(), money("0"));
    EXPECT_EQ(r.comportamento.troco(), money("0"));
    // With nothing left to pay, an amount of 0 has nothing to stand for and the call throws.
    EXPECT_THROW((void)r.comportamento.addNewPagamento(clock, test::meio(FormasPagamentoAceitas::CREDIT), usuario(), 0),
                 VendaAlreadyPaid);

    // Part by part: what is left is exact cents at every step.
    const VendaComportamento parcial = pagar(v, FormasPagamentoAceitas::PIX, 5.01);
    // 11.06 − 5.01 = 6.05, which the next payment of 0 takes in full.
    EXPECT_EQ(parcial.totalNaoPago(), money("6.05"));
    const auto resto = parcial.addNewPagamento(clock, test::meio(FormasPagamentoAceitas::PIX), usuario(), 0);
    EXPECT_EQ(resto.pagamento.valor(), money("6.05"));
    EXPECT_EQ(resto.comportamento.totalNaoPago(), money("0"));
}

TEST_F(VendaComportamentoTest, cancelledPaymentsStopCounting) {
    const auto r = mesaComTaxas().addNewPagamento(clock, test::meio(FormasPagamentoAceitas::MONEY), usuario(), 50);
    // Cancelling finds the payment by its id and keeps it in the register. It no longer counts as
    // valid, so the whole 74 is due again.
    const VendaComportamento cancelada = r.comportamento.cancelPagamento(clock, r.pagamento.id(), usuario("user-2"));
    EXPECT_EQ(cancelada.registroPagamentos().pagamentos().size(), 1u);
    EXPECT_TRUE(cancelada.pagamentosValidos().empty());
    EXPECT_EQ(cancelada.totalNaoPago(), money("74"));
}

TEST_F(VendaComportamentoTest, addProdutoAppendsAndStampsTheTimeOfTheLastLine) {
    const VendaComportamento antes = venda({linha({.id = "a"})});
    const VendaComportamento depois = antes.addProduto(clock, linha({.id = "b"}));
    EXPECT_EQ(ids(depois.produtosLancados()), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // The stamp comes from the clock passed in, not from the line, whose own launch time is in
    // January.
    EXPECT_EQ(depois.dataUltimoProdutoLancado(), test::utc("2026-03-10T15:30:00.000Z"));
    // QDateTime compares instants, so the equality above would also hold for a local time; the UTC
    // form needs its own check.
    EXPECT_EQ(depois.dataUltimoProdutoLancado().timeSpec(), Qt::UTC);
    EXPECT_EQ(antes.produtosLancados().size(), 1u);
    EXPECT_EQ(antes.dataUltimoProdutoLancado(), test::utc("2026-01-01T10:00:00.000Z"));

    // Other edits leave that time alone.
    clock.setNow(test::utc("2026-03-10T16:00:00.000Z"));
    const VendaComportamento editada = depois.modifyProdutoQuantity(QStringLiteral("b"), 3).comportamento;
    EXPECT_EQ(editada.dataUltimoProdutoLancado(), test::utc("2026-03-10T15:30:00.000Z"));
}

TEST_F(VendaComportamentoTest, removeProdutoKeepsAStoredLineMarkedAndDropsANewOne) {
    // One line came from storage and the other is new, which is the difference that decides how
    // each is removed.
    const VendaComportamento v =
        venda({linha({.id = "velha", .valor = 30, .lancadoPreviamente = true}), linha({.id = "nova", .valor = 12})});

    const VendaComportamento semNova = v.removeProduto(clock, QStringLiteral("nova"), usuario());
    // The new line disappears entirely, with no mark left behind.
    EXPECT_EQ(ids(semNova.produtosLancados()), std::vector<QString>{QStringLiteral("velha")});

    const VendaComportamento semVelha =
        v.removeProduto(clock, QStringLiteral("velha"), usuario("user-2"), QStringLiteral("errado"));
    // The stored line keeps its place and now carries who removed it, when and why; only the 12 of
    // the other line still counts.
    ASSERT_EQ(semVelha.produtosLancados().size(), 2u);
    const ProdutoLancadoEntity &removida = semVelha.produtosLancados()[0];
    EXPECT_TRUE(removida.removido());
    EXPECT_EQ(removida.removidoPor()->id, QStringLiteral("user-2"));
    EXPECT_EQ(removida.motivoRemocao(), QStringLiteral("errado"));
    EXPECT_EQ(removida.dataRemocao(), test::utc("2026-03-10T15:30:00.000Z"));
    EXPECT_EQ(semVelha.totalProdutos(), money("12"));

    // Removed again: the new user, time and reason are recorded.
    clock.setNow(test::utc("2026-03-10T17:00:00.000Z"));
    // A second removal overwrites the record as a whole. No reason is given this time, so the
    // earlier one is cleared and not kept.
    const VendaComportamento deNovo = semVelha.removeProduto(clock, QStringLiteral("velha"), usuario("user-3"));
    EXPECT_EQ(deNovo.produtosLancados()[0].removidoPor()->id, QStringLiteral("user-3"));
    EXPECT_FALSE(deNovo.produtosLancados()[0].motivoRemocao().has_value());
    EXPECT_EQ(deNovo.produtosLancados()[0].dataRemocao(), test::utc("2026-03-10T17:00:00.000Z"));
}

TEST_F(VendaComportamentoTest, anUnknownLineIdNamesTheEditAndOnlyTheLineIds) {
    const VendaComportamento v = venda({linha({.id = "a"}), linha({.id = "b", .lancadoPreviamente = true})});
    const QString nope = QStringLiteral("nope");
    // Pairs the operation name expected in the message with the call that should produce it. The
    // null adjustments must also end in the not-found error.
    const std::pair<const char *, std::function<void()>> edits[] = {
        {"updateProdutoLancado", [&] { (void)v.updateProdutoLancado(linha({.id = "nope"})); }},
        {"removeProduto", [&] { (void)v.removeProduto(clock, nope, usuario()); }},
        {"modifyProdutoQuantity", [&] { (void)v.modifyProdutoQuantity(nope, 2); }},
        {"alteraPrecoProdutoManualmente", [&] { (void)v.alteraPrecoProdutoManualmente(nope, 2); }},
        {"setProdutoDiscount", [&] { (void)v.setProdutoDiscount(nope, nullptr); }},
        {"setProdutoIncrease", [&] { (void)v.setProdutoIncrease(nope, nullptr); }},
    };
    // Only the not-found error is caught, so a different exception escapes and fails the test.
    for (const auto &[operacao, edit] : edits) {
        try {
            edit();
            ADD_FAILURE() << operacao << " found a line";
        } catch (const NotFoundDomainError &e) {
            // The message lists the ids of the sale's lines in order, stored or not, so for
            // removeProduto it starts with "(removeProduto)" and ends with "[a, b]".
            EXPECT_EQ(e.message(), QStringLiteral("(") + QString::fromLatin1(operacao) +
                                       QStringLiteral("): produto com id nope não encontrado na lista de produtos "
                                                      "lançados [a, b]"));
            // The lines carry their users; the message must carry no user and no password.
            EXPECT_FALSE(e.message().contains(QStringLiteral("Operador")));
            EXPECT_FALSE(e.message().contains(QStringLiteral("1234")));
        }
    }
}

TEST_F(VendaComportamentoTest, aManualPriceIsCheckedBeforeTheLineIsLookedUp) {
    const VendaComportamento v = venda({linha({.id = "a", .valor = 10})});
    // The id does not exist either, so getting the price message proves which check runs first.
    // NaN is included because a comparison such as valor <= 0 is false for it.
    for (const double valor : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        expectValidationError([&] { (void)v.alteraPrecoProdutoManualmente(QStringLiteral("nope"), valor); },
                              QStringLiteral("O valor informado precisa ser maior que zero."));
    }
    // The price is valid and the line exists, so what remains is the product's own flag, which
    // linha() leaves off by default.
    expectValidationError([&] { (void)v.alteraPrecoProdutoManualmente(QStringLiteral("a"), 12); },
                          QStringLiteral("O produto X-Burguer não permite alteração manual de preço."));
}

TEST_F(VendaComportamentoTest, lineEditsReplaceTheLineInPlace) {
    ProdutoEntity permite = test::produto(10);
    permite.permiteAlterarPreco = true;
    // Made by create, so it counts as a new line and accepts edits; its id is read back from the
    // entity.
    const ProdutoLancadoEntity b = ProdutoLancadoEntity::create(clock, usuario(), permite);
    const VendaComportamento v = venda({linha({.id = "a"}), b, linha({.id = "c"})});

    const auto preco = v.alteraPrecoProdutoManualmente(b.id(), 12.5);
    EXPECT_EQ(preco.produto.valorUnitario(), money("12.5"));
    // The original price stays at 10 and keeps a record of what the manual price replaced.
    EXPECT_EQ(preco.produto.valorUnitarioOriginal(), money("10"));
    // The same ids in the same order: the edited line goes back into its slot and is not appended.
    EXPECT_EQ(ids(preco.comportamento.produtosLancados()), ids(v.produtosLancados()));
    EXPECT_EQ(preco.comportamento.produtosLancados()[1].valorUnitario(), money("12.5"));

    const auto quantidade = preco.comportamento.modifyProdutoQuantity(b.id(), 3);
    EXPECT_EQ(quantidade.produto.quantidade(), 3);
    // Builds on the sale with the new price: 10 + 3 × 12.5 + 10 = 57.5.
    EXPECT_EQ(quantidade.comportamento.totalProdutos(), money("57.5"));

    // Starts again from v, where the line still costs 10 and has one unit.
    const auto desconto = v.setProdutoDiscount(b.id(), std::make_shared<FixedDiscount>(2));
    EXPECT_EQ(desconto.comportamento.totalDesconto(), money("2"));
    const auto acrescimo = desconto.comportamento.setProdutoIncrease(b.id(), std::make_shared<FixedIncrease>(3));
    EXPECT_EQ(acrescimo.comportamento.totalDesconto(), money("0"));   // the line holds one or the other
    EXPECT_EQ(acrescimo.comportamento.totalAcrescimo(), money("3"));

    // The edited line keeps its id, which is how updateProdutoLancado finds the one to replace.
    const ProdutoLancadoEntity trocada = b.modifyQuantity(5);
    EXPECT_EQ(v.updateProdutoLancado(trocada).produtosLancados()[1].quantidade(), 5);
}

TEST_F(VendaComportamentoTest, aFailingEditLeavesTheSaleAsItWas) {
    // The line counts as already stored, which is what makes the two edits below fail.
    const VendaComportamento v = venda({linha({.id = "velha", .valor = 30, .lancadoPreviamente = true})});
    // A stored line refuses content edits.
    EXPECT_THROW((void)v.modifyProdutoQuantity(QStringLiteral("velha"), 3), ValidationDomainError);
    EXPECT_THROW((void)v.setProdutoDiscount(QStringLiteral("velha"), std::make_shared<FixedDiscount>(1)),
                 ValidationDomainError);
    // Edits work on copies, so an exception halfway must leave the quantity, the missing discount
    // and the total of 30 untouched.
    ASSERT_EQ(v.produtosLancados().size(), 1u);
    EXPECT_EQ(v.produtosLancados()[0].quantidade(), 1);
    EXPECT_FALSE(v.produtosLancados()[0].desconto());
    EXPECT_EQ(v.valorFinalVenda(), money("30"));
}

TEST_F(VendaComportamentoTest, addTaxaCountsAPercentualFeeOnceAndAddsUnitsOfOtherKinds) {
    const VendaComportamento v = mesaComTaxas();

    // The sale already has this percentage fee, so the existing entry is returned and the one
    // offered, with id "outra", is discarded. The fees stay at 14.
    const auto novaPercentual = v.addTaxa(taxaLancada({.taxaId = "servico", .id = "outra", .lancadoPorId = "user-2"}));
    EXPECT_EQ(novaPercentual.taxa.id(), QStringLiteral("servico-lancada"));
    EXPECT_EQ(novaPercentual.comportamento.taxasLancadas().size(), 2u);
    EXPECT_EQ(novaPercentual.comportamento.totalTaxas(), money("14"));

    // A fixed fee with the same catalogue id adds its units to the existing entry: 2 + 1 = 3,
    // charged as 15. That entry keeps its id but takes the name of the user who added last.
    const auto maisCouvert = v.addTaxa(taxaLancada(
        {.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 5, .quantidade = 1, .id = "x", .lancadoPorId = "user-2"}));
    EXPECT_EQ(maisCouvert.taxa.id(), QStringLiteral("couvert-lancada"));
    EXPECT_EQ(maisCouvert.taxa.quantidade(), 3);
    EXPECT_EQ(maisCouvert.taxa.lancadoPorId(), QStringLiteral("user-2"));
    ASSERT_EQ(maisCouvert.comportamento.taxasLancadas().size(), 2u);
    EXPECT_EQ(maisCouvert.comportamento.taxasLancadas()[1].quantidade(), 3);
    EXPECT_EQ(maisCouvert.comportamento.totalTaxasFixas(), money("15"));

    // No entry has this catalogue id, so it is appended as it is and keeps its own id.
    const TaxaLancadaEntity nova = taxaLancada({.taxaId = "musica", .tipo = TipoTaxa::fixo, .valor = 8});
    const auto outra = v.addTaxa(nova);
    EXPECT_EQ(outra.taxa.id(), nova.id());
    EXPECT_EQ(outra.comportamento.taxasLancadas().size(), 3u);
    EXPECT_EQ(v.taxasLancadas().size(), 2u);
}

// The entry's stored flag matters only when its last unit goes; before that, stored and new
// entries behave alike.
TEST_F(VendaComportamentoTest, popTaxaTakesOneUnitOffAndRemovesTheLastOneAsItWasStored) {
    struct Case {
        int quantidade;
        bool armazenada;
        std::optional<int> quantidadeDepois;   // nothing: the entry is dropped
        bool removida;
    };
    // Three units become two either way. A last unit leaves a stored entry at 0 with its removal
    // recorded, while a new entry vanishes. An entry already at 0 gets no removal date, because
    // nothing was taken from it.
    const Case cases[] = {
        {3, true, 2, false}, {3, false, 2, false}, {1, true, 0, true}, {1, false, std::nullopt, false},
        {0, true, 0, false},   // nothing left to take: no change
    };
    for (const Case &c : cases) {
        const VendaComportamento v = venda({linha({})}, {taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo,
                                                                      .valor = 5, .quantidade = c.quantidade,
                                                                      .lancadaPreviamente = c.armazenada})});
        const VendaComportamento depois = v.popTaxa(clock, QStringLiteral("couvert"), QStringLiteral("user-9"));
        const auto trace = ::testing::Message() << c.quantidade << (c.armazenada ? " stored" : " new");
        // The list is empty in this case, so the loop must move on before the first entry is read
        // below.
        if (!c.quantidadeDepois) {
            EXPECT_TRUE(depois.taxasLancadas().empty()) << trace;
            continue;
        }
        ASSERT_EQ(depois.taxasLancadas().size(), 1u) << trace;
        const TaxaLancadaEntity &t = depois.taxasLancadas()[0];
        EXPECT_EQ(t.quantidade(), *c.quantidadeDepois) << trace;
        EXPECT_EQ(t.dataRemocao().has_value(), c.removida) << trace;
        if (c.removida) {
            EXPECT_EQ(t.removidoPorId(), QStringLiteral("user-9")) << trace;
            EXPECT_EQ(t.dataRemocao(), test::utc("2026-03-10T15:30:00.000Z")) << trace;
            EXPECT_EQ(depois.totalTaxas(), money("0")) << trace;
        }
    }
}

TEST_F(VendaComportamentoTest, popTaxaSkipsRemovedEntriesOfTheSameFee) {
    // The only unit of a stored entry, so the first pop leaves it in the list as removed.
    VendaComportamento v = venda({linha({})}, {taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 5,
                                                            .lancadaPreviamente = true, .id = "antiga"})});
    v = v.popTaxa(clock, QStringLiteral("couvert"), QStringLiteral("user-1"));
    // A removed entry is not revived: the same fee comes in as a second entry with its own units.
    v = v.addTaxa(taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 5, .quantidade = 2, .id = "nova"}))
            .comportamento;
    ASSERT_EQ(v.taxasLancadas().size(), 2u);
    // Both entries share the catalogue id, and the removed one comes first. The pop has to pass
    // over it and take a unit from the other: 2 becomes 1, charged as 5.
    v = v.popTaxa(clock, QStringLiteral("couvert"), QStringLiteral("user-1"));
    EXPECT_TRUE(v.taxasLancadas()[0].dataRemocao().has_value());
    EXPECT_EQ(v.taxasLancadas()[1].quantidade(), 1);
    EXPECT_EQ(v.totalTaxas(), money("5"));
}

TEST_F(VendaComportamentoTest, switchingAPercentualFeeOffRemovesAStoredEntryAndDropsANewOne) {
    // The request serves both directions: its fee id and kind select what to switch off, its user
    // is recorded as the remover, and switching on adds it as the new entry.
    const TaxaLancadaEntity pedido = taxaLancada({.taxaId = "servico", .id = "pedido", .lancadoPorId = "user-7"});

    const VendaComportamento armazenada =
        venda({linha({.valor = 50})},
              {taxaLancada({.taxaId = "servico", .quantidade = 1, .lancadaPreviamente = true, .id = "antiga"})});
    const VendaComportamento desligada = armazenada.toggleTaxaPercentual(clock, pedido, false);
    ASSERT_EQ(desligada.taxasLancadas().size(), 1u);
    const TaxaLancadaEntity &t = desligada.taxasLancadas()[0];
    // Unlike popTaxa, switching off leaves the units at 1. The removal date alone keeps the entry
    // out of the totals, so the quantity cannot be used to tell whether a fee is in force.
    EXPECT_EQ(t.quantidade(), 1);
    EXPECT_EQ(t.removidoPorId(), QStringLiteral("user-7"));
    EXPECT_EQ(t.dataRemocao(), test::utc("2026-03-10T15:30:00.000Z"));
    EXPECT_EQ(desligada.totalTaxas(), money("0"));

    // On again: a new entry beside the removed one, once however often it is switched on.
    const VendaComportamento religada =
        desligada.toggleTaxaPercentual(clock, pedido, true).toggleTaxaPercentual(clock, pedido, true);
    ASSERT_EQ(religada.taxasLancadas().size(), 2u);
    EXPECT_EQ(religada.taxasLancadas()[1].id(), QStringLiteral("pedido"));
    EXPECT_EQ(religada.totalTaxas(), money("5"));

    // A new entry goes without a trace; an absent flag means off.
    EXPECT_TRUE(religada.toggleTaxaPercentual(clock, pedido).taxasLancadasValidas().empty());
    // What remains is the stored entry removed earlier; the new one leaves no mark.
    EXPECT_EQ(religada.toggleTaxaPercentual(clock, pedido).taxasLancadas().size(), 1u);
}

TEST_F(VendaComportamentoTest, switchingOffLeavesOtherKindsOfTheSameFeeAlone) {
    const VendaComportamento v = venda(
        {linha({})}, {taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 5, .lancadaPreviamente = true})});
    // The request is a percentage, the spec's default kind, while the entry with that id is a
    // fixed fee. Both id and kind must match, so the entry stays.
    const VendaComportamento depois = v.toggleTaxaPercentual(clock, taxaLancada({.taxaId = "couvert"}), false);
    EXPECT_EQ(depois.taxasLancadasValidas().size(), 1u);
}

TEST_F(VendaComportamentoTest, customerAndFiscalFieldsAreReplacedOrClearedAndTheSummaryKept) {
    ResumoFiscalEntity resumo;
    resumo.status = QStringLiteral("EMITIDA");
    // The fiscal summary goes in through the fields and must survive the edits that follow.
    VendaComportamento v(VendaComportamento::Fields{.resumoFiscal = resumo});
    ClienteEntity cliente;
    cliente.id = QStringLiteral("cli-1");
    v = v.setCliente(cliente).setDocumentoCpfCnpj(DocumentoCpfCnpj::fromDatabase(QStringLiteral("52998224725")));
    v = v.setFeedbackEmissaoFiscal(FeedbackEmissaoFiscal{.status = ExecutionStatus::ignored});
    EXPECT_EQ(v.cliente()->id, QStringLiteral("cli-1"));
    EXPECT_EQ(v.documentoCpfCnpj()->value(), QStringLiteral("52998224725"));
    EXPECT_EQ(v.feedbackEmissaoFiscal()->status, ExecutionStatus::ignored);

    // An empty optional clears the customer and the feedback, while the document has a removal
    // call of its own.
    v = v.setCliente(std::nullopt).removeDocumentoCpfCnpj().setFeedbackEmissaoFiscal(std::nullopt);
    EXPECT_FALSE(v.cliente());
    EXPECT_FALSE(v.documentoCpfCnpj());
    EXPECT_FALSE(v.feedbackEmissaoFiscal());
    EXPECT_EQ(v.resumoFiscal()->status, QStringLiteral("EMITIDA"));
}

// What a slip of the keyboard can bring in: each refused with the field it came through, the sale unchanged;
// the largest sane values still go in.
TEST_F(VendaComportamentoTest, absurdTypedAmountsAreRefusedNamingTheField) {
    const VendaComportamento v = venda({linha({.id = "a", .valor = 40, .permiteAlterarPreco = true})});
    const QString a = QStringLiteral("a");
    // The limits lie just above the largest accepted values: 99,999 units pass and 100,000 do not.
    // Some cases combine inputs that pass alone: 99,999 × 100.01 is 10,000,899.90, too much for
    // one line, and 40 + 6,000,000 + 6,000,000 is too much for the sale. The two payments likewise
    // fail on their sum, so that error names the paid total and not the payment.
    const struct {
        const char *what;
        std::function<void()> action;
        const char *campo;
    } casos[] = {
        {"quantity 1e300", [&] { (void)v.modifyProdutoQuantity(a, 1e300); }, "quantidade"},
        {"quantity 100000", [&] { (void)v.modifyProdutoQuantity(a, 100'000); }, "quantidade"},
        {"price 1e300", [&] { (void)v.alteraPrecoProdutoManualmente(a, 1e300); }, "valor unitário"},
        {"price 10 million", [&] { (void)v.alteraPrecoProdutoManualmente(a, 10'000'000); }, "valor unitário"},
        {"line past the bound", [&] { (void)v.modifyProdutoQuantity(a, 99'999).comportamento.alteraPrecoProdutoManualmente(a, 100.01); },
         "total do item"},
        {"cash 1e300", [&] { (void)pagar(v, FormasPagamentoAceitas::MONEY, 1e300); }, "pagamento"},
        {"cash past the bound", [&] { (void)pagar(v, FormasPagamentoAceitas::MONEY, 10'000'000); }, "pagamento"},
        {"fixed fee 1e300", [&] { (void)v.addTaxa(taxaLancada({.taxaId = "couvert", .tipo = TipoTaxa::fixo, .valor = 1e300})); },
         "taxa"},
        {"sale past the bound",
         [&] { (void)v.addProduto(clock, linha({.id = "b", .valor = 6'000'000})).addProduto(clock, linha({.id = "c", .valor = 6'000'000})); },
         "total da venda"},
        {"two payments past the bound",
         [&] { (void)pagar(pagar(v, FormasPagamentoAceitas::MONEY, 6'000'000), FormasPagamentoAceitas::MONEY, 6'000'000); },
         "total pago"},
    };
    for (const auto &caso : casos) {
        // Adds the case's description to any failure reported inside the helper, which would
        // otherwise not say which case it was.
        SCOPED_TRACE(caso.what);
        expectValidationError(caso.action, QStringLiteral("Valor inválido: ") + QString::fromUtf8(caso.campo));
    }
    // The cases share this one sale, so the total of 40 also shows that none of them changed it.
    EXPECT_EQ(v.valorFinalVenda(), money("40"));

    // 99,999 × 100 is 9,999,900, just inside the line limit. The quantity goes in first, at the
    // old price of 40, so that intermediate line is within the limit too.
    const VendaComportamento noLimite = v.modifyProdutoQuantity(a, 99'999).comportamento.alteraPrecoProdutoManualmente(a, 100).comportamento;
    EXPECT_EQ(noLimite.valorFinalVenda(), money("9999900"));
    // One cent below the refused 10,000,000, and more than is due, which cash allows.
    EXPECT_EQ(pagar(noLimite, FormasPagamentoAceitas::MONEY, 9'999'999.99).totalPago(), money("9999999.99"));
}

} // namespace
} // namespace pdv
