/*
 * Checks how a sale is turned into the flat data that a checkout receipt prints. Sales built from
 * domain entities go through CheckoutPrintingEntity::fromVenda, first a table sale and then a
 * counter sale, and the copied fields, filtered lists and totals are compared one by one. The last
 * two tests cover copyWith and the conversion of a grouped product line. A VirtualTime set to
 * kAgora stands in wherever a clock is asked for, which keeps the times fixed.
 */
#include "core/print/domain/entities/checkout_printing_entity.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/application/models/produto_lancado_agrupado_dto.h"
#include "unit/core/print/print_sales.h"

#include <gtest/gtest.h>

namespace pdv::checkout_printing_entity_test {
namespace {

using test::lancado;
using test::taxaLancada;

const QDateTime kAgora(QDate(2026, 3, 10), QTime(21, 5));

/// A line of 10.05 with a complement that raises the price and one that doesn't, a removed line, a 10 %
/// fee, a cancelled payment beside a valid one, and a client whose CNPJ is stored empty.
VendaComportamento comportamentoCompleto(const Clock &clock) {
    ProdutoLancadoEntity::Fields f;
    // load takes a whole Fields, so this line from the builder only supplies valid values to copy
    // across before the complements are added.
    const ProdutoLancadoEntity base = test::linha({.id = "pl-1", .valor = 10.05, .nome = "Açaí"});
    f.id = base.id();
    f.produto = base.produto();
    f.quantidade = 1;
    f.lancadoPor = base.lancadoPor();
    f.valorUnitario = base.valorUnitario();
    f.valorUnitarioOriginal = base.valorUnitario();
    f.incidiuTaxa = true;
    f.dataLancamento = base.dataLancamento();
    // Neither complement changes the amount: both are built with 0, and the line is still expected
    // at 10.05.
    f.complementos = {
        ComplementoLancadoEntity::load(test::complemento("granola", 0, "aumenta"), f.dataLancamento, QStringLiteral("g1"),
                                       QStringLiteral("cl-1"), 2),
        ComplementoLancadoEntity::load(test::complemento("gelo", 0, "nenhum"), f.dataLancamento, QStringLiteral("g2"),
                                       QStringLiteral("cl-2"), 1)};
    const ProdutoLancadoEntity acai = ProdutoLancadoEntity::load(std::move(f));

    const PagamentoEntity pix = PagamentoEntity::create(clock, test::meio(pagamento::FormasPagamentoAceitas::PIX),
                                                        test::usuario(), 5);
    // Were this 3 counted, the unpaid amount of the table sale would be 3.06 instead of 6.06.
    const PagamentoEntity cancelado = PagamentoEntity::create(clock, test::meio(pagamento::FormasPagamentoAceitas::MONEY),
                                                              test::usuario(), 3)
                                          .cancelPagamento(clock, test::usuario());
    ClienteEntity cliente;
    // Empty, yet the CPF beside it must still come through on its own.
    cliente.cnpj = QString();
    cliente.cpf = QStringLiteral("52998224725");
    return VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = {acai, lancado({.id = "pl-2", .removido = true})},
        .taxasLancadas = {taxaLancada({.taxaId = "servico", .valor = 0.1})},
        .cliente = cliente,
        .registroPagamentos = RegistroPagamentosEntity::create({pix, cancelado}),
    });
}

TEST(CheckoutPrintingEntity, aTableSaleKeepsOnlyWhatCountsInCentavos) {
    VirtualTime time{kAgora};
    VendaMesaEntity::Fields f;
    f.id = QStringLiteral("v-1");
    f.numeroMesa = QStringLiteral("12");
    f.codigoVenda = QStringLiteral("MESA0012");
    f.comportamento = comportamentoCompleto(time);
    f.ultimoResponsavel = test::usuario("garcom");
    f.dataCriacao = kAgora.addSecs(-3600);
    const auto venda = VendaMesaEntity::load(f);

    // The second argument asks for the detailed form, which shows below in isDetalhada and
    // produtoFlex.
    const CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(venda, true);

    EXPECT_EQ(data.vendaId, QStringLiteral("v-1"));
    EXPECT_EQ(data.numeroMesa, QStringLiteral("12"));
    EXPECT_EQ(data.nomeResponsavel, QStringLiteral("Operador garcom"));
    // Two lines went in; the removed pl-2 is dropped from the list of entities as well as from the
    // printable one.
    ASSERT_EQ(data.produtosLancados.size(), 1u);
    ASSERT_EQ(data.produtos.size(), 1u);
    EXPECT_EQ(data.produtos[0].nome, QStringLiteral("Açaí"));
    EXPECT_DOUBLE_EQ(data.produtos[0].valorFinal, 10.05);
    ASSERT_EQ(data.produtos[0].complementos.size(), 1u) << "the complement of impact nenhum is left off";
    // The quantity 2 is the one given to load; g1 and cl-1 are not carried over.
    EXPECT_EQ(data.produtos[0].complementos[0],
              (ComplementoPrintingEntity{QStringLiteral("granola"), QStringLiteral("Bacon granola"), 2, QStringLiteral("aumenta")}));
    EXPECT_EQ(data.pagamentos, (std::vector<PagamentoCheckoutEntity>{
                                   {test::meio(pagamento::FormasPagamentoAceitas::PIX).nome, 5}}))
        << "the cancelled payment is left off";
    ASSERT_EQ(data.taxas.size(), 1u);
    EXPECT_TRUE(data.taxas[0].isPercentual);
    EXPECT_DOUBLE_EQ(data.taxas[0].valor, 0.1);
    EXPECT_DOUBLE_EQ(data.taxas[0].valorCalculado, 1.01);   // 10 % of 10.05, in centavos
    // The fee is rounded before it is added: 1.005 becomes 1.01, and 10.05 + 1.01 = 11.06.
    // EXPECT_DOUBLE_EQ allows only a tiny floating-point difference, so an unrounded 11.055 would
    // fail.
    EXPECT_DOUBLE_EQ(data.valorFinalVenda, 11.06);
    // 11.06 less the valid payment of 5. Nothing was overpaid, so the change is 0.
    EXPECT_DOUBLE_EQ(data.totalNaoPago, 6.06);
    EXPECT_DOUBLE_EQ(data.troco, 0);
    EXPECT_EQ(data.clienteCnpj, QString());
    EXPECT_EQ(data.clienteCpf, QStringLiteral("52998224725"));
    // The sale has no document of its own: the field is an empty string, and the client's CPF is
    // not put in its place.
    EXPECT_EQ(data.documentoCpfCnpj, QString());
    EXPECT_TRUE(data.isDetalhada);
    EXPECT_EQ(data.produtoFlex, 4);
}

TEST(CheckoutPrintingEntity, aCounterSaleHasNoTableNumberAndKeepsItsSenhaAndDocument) {
    VirtualTime time{kAgora};
    // copyWith is given a complete VendaComportamento, so pl-1 is listed again: a field not named
    // in the initializer takes its default.
    auto venda = test::vendaBalcao({lancado({.id = "pl-1"})}, QStringLiteral("42"))
                     .copyWith(time, {.comportamento = VendaComportamento(VendaComportamento::Fields{
                                          .produtosLancados = {lancado({.id = "pl-1"})},
                                          .documentoCpfCnpj = DocumentoCpfCnpj::create(QStringLiteral("52998224725")),
                                          .descontoVenda = std::make_shared<FixedDiscount>(2.5),
                                          .acrescimoVenda = std::make_shared<FixedIncrease>(1)})});

    const CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(venda);

    EXPECT_EQ(data.tipoVenda, TipoVenda::balcao);
    // A missing table number is nullopt, whereas a missing client below gives an empty CNPJ. The
    // two are not interchangeable.
    EXPECT_EQ(data.numeroMesa, std::nullopt);
    EXPECT_EQ(data.senha, QStringLiteral("42"));
    // Created from bare digits and expected with its punctuation.
    EXPECT_EQ(data.documentoCpfCnpj, QStringLiteral("529.982.247-25"));
    EXPECT_EQ(data.clienteCnpj, QString()) << "no client: empty";
    EXPECT_DOUBLE_EQ(data.totalAcrescimoVenda, 1);
    EXPECT_DOUBLE_EQ(data.totalDescontoVenda, 2.5);
    // pl-1 is given no price here, so this figure also rests on the default that lancado uses.
    EXPECT_DOUBLE_EQ(data.valorFinalProdutosSemTaxas, 11);
    EXPECT_FALSE(data.isDetalhada);
    EXPECT_EQ(data.produtoFlex, 7);
}

TEST(CheckoutPrintingEntity, copyWithReplacesTheSenhaOnlyWhenGivenAndDerivesTheFlexAgain) {
    CheckoutPrintingEntity data;
    data.senha = QStringLiteral("42");
    data.isDetalhada = true;
    // 0 is neither 4 nor 7, so finding 4 after copyWith proves that the value was worked out from
    // isDetalhada and not copied.
    data.produtoFlex = 0;
    EXPECT_EQ(data.copyWith().senha, QStringLiteral("42"));
    EXPECT_EQ(data.copyWith().produtoFlex, 4);
    // The argument has three cases: left out, it keeps 42; present with nullopt, it clears the
    // senha; present with an empty string, it stores that empty string.
    EXPECT_EQ(data.copyWith(Optional<QString>::present(std::nullopt)).senha, std::nullopt);
    EXPECT_EQ(data.copyWith(Optional<QString>::present(QString())).senha, QString());
}

TEST(CheckoutPrintingEntity, aGroupTakesItsSumsAndTheTimeOfTheClock) {
    VirtualTime time{kAgora};
    ProdutoLancadoAgrupadoDto grupo{.nome = QStringLiteral("Chopp"), .quantidade = 3, .valorUnitario = 9, .valorTotal = 27,
                                    .complementos = {{QStringLiteral("Limão"), 2, 0.5, 1, QStringLiteral("aumenta")}}};
    // valorFinal takes the group's total of 27 (3 × 9), not the unit value of 9. The group is
    // given no launch time, so the clock supplies one.
    const ProdutoCheckoutEntity produto = ProdutoCheckoutEntity::fromProdutoAgrupadoDto(grupo, time);
    EXPECT_EQ(produto.nome, QStringLiteral("Chopp"));
    EXPECT_DOUBLE_EQ(produto.quantidade, 3);
    EXPECT_DOUBLE_EQ(produto.valorFinal, 27);
    EXPECT_EQ(produto.dataLancamento, kAgora);
    // The first field stays empty because the group's complement starts with its name. Of its
    // numbers only the quantity 2 is kept; 0.5 and 1 are dropped.
    EXPECT_EQ(produto.complementos,
              (std::vector<ComplementoPrintingEntity>{{QString(), QStringLiteral("Limão"), 2, QStringLiteral("aumenta")}}));
}

} // namespace
} // namespace pdv::checkout_printing_entity_test
