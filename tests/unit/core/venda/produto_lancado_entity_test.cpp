/*
 * Follows one line of a sale through its life: created from a product, edited, loaded from
 * storage, removed and turned into a record. Edits return a new line with its total worked out
 * again; one that breaks a rule throws and leaves the old line as it was. The total is unit price
 * times quantity, adjusted by the complements, then by the discount, then by the increase. create
 * gives a line that can be edited, load gives one marked as launched before, whose content edits
 * are refused. The fixture's clock supplies the times, so they can be compared exactly.
 */
#include "backend/schema/structs/produto_lancado_structs.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"
#include "core/venda/domain/policies/can_modify_produto_lancado.h"
#include "unit/core/venda/sale_value_printer.h"
#include "unit/core/venda/venda_fixtures.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>
#include <limits>
#include <memory>

namespace pdv {
namespace {

using test::complemento;
using test::expectValidationError;
using test::money;
using test::produto;
using test::usuario;

const QString kQuantidade = QStringLiteral("A quantidade do produto lançado tem que ser maior que 0");
const QString kTotalNegativo = QStringLiteral("O valor total do produto não pode ser negativo");

// gtest builds a new fixture for each test, so a clock moved with setNow in one test is back at
// its start in the next.
class ProdutoLancado : public ::testing::Test {
protected:
    ProdutoLancadoEntity linha(double valor, bool permiteDesconto = true, bool permiteAcrescimo = true) const {
        return ProdutoLancadoEntity::create(clock, usuario(), produto(valor, permiteDesconto, permiteAcrescimo));
    }
    // A new entry with its own id comes from every call. Tests can still call it again to name an
    // entry already on a line, because matching goes by complement and group.
    ComplementoLancadoEntity escolha(const char *id, double valor, const char *impacto = "aumenta",
                                     const char *grupo = "grupo-1") const {
        return ComplementoLancadoEntity::create(clock, complemento(id, valor, impacto), QString::fromLatin1(grupo));
    }
    // The line as storage gives it back: launched before, both adjustments as they were saved.
    ProdutoLancadoEntity carregada(std::shared_ptr<const Discount> desconto,
                                   std::shared_ptr<const Increase> acrescimo) const {
        // The fields are loaded in one go because setDiscount and setIncrease clear each other and
        // couldn't leave both on the line. The quantity stays at its default, which the totals
        // checked below show to be 1.
        ProdutoLancadoEntity::Fields f;
        f.id = QStringLiteral("3f2a9c00-0000-4000-8000-000000000000");
        f.produto = produto(10);
        f.lancadoPor = usuario();
        f.valorUnitario = money("10");
        f.valorUnitarioOriginal = money("10");
        f.desconto = std::move(desconto);
        f.acrescimo = std::move(acrescimo);
        f.dataLancamento = test::utc("2026-01-01T10:00:00.000Z");
        return ProdutoLancadoEntity::load(std::move(f));
    }

    VirtualTime clock{test::utc("2026-03-10T15:30:00.000Z")};
};

// The price is rounded to centavos on the way in, 12.345 to 12.35, and both price fields start
// from that rounded amount. The entity keeps its time in UTC; the record made by toStruct has it
// in local time.
TEST_F(ProdutoLancado, createStartsANewLineOfOneUnitAtTheCataloguePrice) {
    const ProdutoLancadoEntity l = linha(12.345);
    EXPECT_FALSE(l.lancadoPreviamente());
    EXPECT_FALSE(l.removido());
    EXPECT_TRUE(l.incidiuTaxa());
    EXPECT_EQ(l.quantidade(), 1);
    EXPECT_EQ(l.valorUnitario(), money("12.35"));
    EXPECT_EQ(l.valorUnitarioOriginal(), money("12.35"));
    EXPECT_EQ(l.dataLancamento(), test::utc("2026-03-10T15:30:00.000Z"));
    EXPECT_EQ(l.dataLancamento().timeSpec(), Qt::UTC);
    EXPECT_EQ(QUuid::fromString(l.id()).version(), QUuid::Random);
    EXPECT_NE(linha(10).id(), l.id());
}

// Three refusals are told apart: -1 as a negative sale value, NaN as an invalid number, and 0 as a
// price that isn't above zero. 0.004 joins the last because it is rounded to 0.00 before that
// check.
TEST_F(ProdutoLancado, createRefusesPricesThatAreNotAboveZero) {
    expectValidationError([&] { (void)linha(0); }, QStringLiteral("Valor do produto lançado tem que ser maior que 0"));
    expectValidationError([&] { (void)linha(0.004); },
                          QStringLiteral("Valor do produto lançado tem que ser maior que 0"));
    expectValidationError([&] { (void)linha(-1); }, QStringLiteral("O valor da venda não pode ser negativo"));
    expectValidationError([&] { (void)linha(std::numeric_limits<double>::quiet_NaN()); },
                          QStringLiteral("Valor inválido"));
}

TEST_F(ProdutoLancado, complementsAddOnceWhateverTheQuantityByTheirImpact) {
    struct Case {
        const char *impacto;
        double valor;
        const char *total;
        double unitarioNoRecord;
    };
    const Case cases[] = {
        {"aumenta", 3, "23", 3},
        {"nenhum", 3, "20", 0},
        {"diminui", 3, "17", 3},
        {"qualquer", 3, "23", 3},   // any other impact raises the price
    };
    for (const Case &c : cases) {
        // Two units at 10 make 20, and a complement of 3 that raises the price makes 23, not 26:
        // it is charged once for the line, not once per unit.
        const ProdutoLancadoEntity l = linha(10).modifyQuantity(2).addComplement(escolha("c1", c.valor, c.impacto));
        EXPECT_EQ(l.valorFinal(), money(c.total)) << c.impacto;
        const ComplementoLancadoEntityStruct record = l.toStruct().complementos().at(0);
        // A complement without impact is recorded at 0 although it costs 3, so the record agrees
        // with a line total that it didn't change.
        EXPECT_EQ(record.valorUnitario(), c.unitarioNoRecord) << c.impacto;
        EXPECT_EQ(record.valorTotal(), money(c.total).subSaleValue(money("20")).toDouble()) << c.impacto;
    }
}

// 10 - 15 is -5 and 10 - 10 is 0. Both are refused, so a line has to end above zero and a
// complement can't make it free.
TEST_F(ProdutoLancado, aLineWhoseComplementsTakeItToZeroOrBelowIsRefused) {
    const ProdutoLancadoEntity l = linha(10);
    expectValidationError([&] { (void)l.addComplement(escolha("c1", 15, "diminui")); }, kTotalNegativo);
    expectValidationError([&] { (void)l.addComplement(escolha("c1", 10, "diminui")); }, kTotalNegativo);
    EXPECT_EQ(l.complementos().size(), 0u);   // the refused edit left the line as it was
}

TEST_F(ProdutoLancado, discountThenIncreaseOnTheSubtotal) {
    const ProdutoLancadoEntity l = linha(10);
    EXPECT_EQ(l.setDiscount(std::make_shared<PercentageDiscount>(0.10)).valorFinal(), money("9"));
    EXPECT_EQ(l.setIncrease(std::make_shared<FixedIncrease>(2.5)).valorFinal(), money("12.5"));
    // The discount is tried against the subtotal while the new line is made, so one as large as
    // the price already fails in setDiscount and not later, when valorFinal is read.
    expectValidationError([&] { (void)l.setDiscount(std::make_shared<FixedDiscount>(10)); },
                          QStringLiteral("O desconto não pode ser maior ou igual ao valor do produto"));
    // An adjustment that rounded to nothing stays on the line and changes nothing.
    const ProdutoLancadoEntity nada = l.setDiscount(std::make_shared<PercentageDiscount>(0.00001));
    EXPECT_NE(nada.desconto(), nullptr);
    EXPECT_EQ(nada.valorFinal(), money("10"));
    EXPECT_EQ(nada.descontoAplicado(), money("0"));
}

// Discount first, then increase: 10 less 10 % is 9, plus 1 is 10. The two amounts are checked as
// well because here they cancel out, and the total alone would look like a line without
// adjustments.
TEST_F(ProdutoLancado, aLoadedLineWithBothAdjustmentsShowsAmountsThatAddUpToItsTotal) {
    const ProdutoLancadoEntity l =
        carregada(std::make_shared<PercentageDiscount>(0.10), std::make_shared<FixedIncrease>(1));
    EXPECT_EQ(l.valorFinal(), money("10"));
    EXPECT_EQ(l.descontoAplicado(), money("1"));
    EXPECT_EQ(l.acrescimoAplicado(), money("1"));
    EXPECT_EQ(l.tipoDesconto(), QStringLiteral("porcentagem"));
    EXPECT_EQ(l.tipoAcrescimo(), QStringLiteral("fixo"));

    // A percentage increase is measured where it applies, on the discounted 8: 10 − 2 + 0.80 is the 8.80.
    const ProdutoLancadoEntity pct =
        carregada(std::make_shared<FixedDiscount>(2), std::make_shared<PercentageIncrease>(0.10));
    EXPECT_EQ(pct.valorFinal(), money("8.8"));
    EXPECT_EQ(pct.descontoAplicado(), money("2"));
    EXPECT_EQ(pct.acrescimoAplicado(), money("0.8"));
}

TEST_F(ProdutoLancado, settingOneAdjustmentClearsTheOther) {
    const auto desconto = std::make_shared<PercentageDiscount>(0.10);
    const auto acrescimo = std::make_shared<FixedIncrease>(1);
    const ProdutoLancadoEntity comDesconto = linha(10).setDiscount(desconto);
    const ProdutoLancadoEntity comAcrescimo = comDesconto.setIncrease(acrescimo);
    EXPECT_EQ(comAcrescimo.desconto(), nullptr);
    // shared_ptr equality compares addresses, so the line has to hold the very object it was given
    // and not a copy.
    EXPECT_EQ(comAcrescimo.acrescimo(), acrescimo);
    EXPECT_EQ(comDesconto.desconto(), desconto);   // the old line is untouched

    // Passing null clears the increase too, just as setting a real discount would.
    const ProdutoLancadoEntity limpa = comAcrescimo.setDiscount(nullptr);
    EXPECT_EQ(limpa.desconto(), nullptr);
    EXPECT_EQ(limpa.acrescimo(), nullptr);
    EXPECT_FALSE(limpa.tipoDesconto().has_value());
}

// The permission is asked only when an adjustment is really given. Clearing with null has to pass
// even where the product forbids that kind, and it still drops the opposite adjustment, here the
// increase.
TEST_F(ProdutoLancado, productsThatRefuseAdjustmentsStillLetThemBeCleared) {
    const ProdutoLancadoEntity semDesconto = linha(10, false, true).setIncrease(std::make_shared<FixedIncrease>(1));
    expectValidationError([&] { (void)semDesconto.setDiscount(std::make_shared<FixedDiscount>(1)); },
                          QStringLiteral("Produto não tem permissão para aplicar desconto"));
    EXPECT_EQ(semDesconto.setDiscount(nullptr).acrescimo(), nullptr);

    const ProdutoLancadoEntity semAcrescimo = linha(10, true, false);
    expectValidationError([&] { (void)semAcrescimo.setIncrease(std::make_shared<FixedIncrease>(1)); },
                          QStringLiteral("Produto não tem permissão para aplicar acréscimo"));
    EXPECT_NO_THROW((void)semAcrescimo.setIncrease(nullptr));
}

// A quantity of 0 or below becomes 1; others are rounded to three places and then have to reach 1.
// So -3 gives 1 but 0.5 is refused, and 0.9996 passes as 1.000 where 0.9994 stays at 0.999 and
// fails.
TEST_F(ProdutoLancado, quantityIsKeptToThreePlacesAndPricedAsKept) {
    struct Case {
        double typed;
        double kept;
        const char *total;
    };
    const Case cases[] = {
        {0, 1, "10"},
        {-3, 1, "10"},
        {2, 2, "20"},
        {1.125, 1.125, "11.25"},
        {1.0004, 1, "10"},
        {1.2345, 1.234, "12.34"},   // 1.2345 lies just below the half in binary
        {0.9996, 1, "10"},          // rounds up to the minimum, so it passes
    };
    for (const Case &c : cases) {
        const ProdutoLancadoEntity l = linha(10).modifyQuantity(c.typed);
        EXPECT_EQ(l.quantidade(), c.kept) << c.typed;
        EXPECT_EQ(l.valorFinal(), money(c.total)) << c.typed;
        EXPECT_EQ(l.toStruct().quantidade(), c.kept) << c.typed;
    }
    expectValidationError([&] { (void)linha(10).modifyQuantity(0.5); }, kQuantidade);
    expectValidationError([&] { (void)linha(10).modifyQuantity(0.9994); }, kQuantidade);
    // Non-finite values have to be turned away before the rule for 0 and below, or minus infinity
    // would quietly become one unit.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        expectValidationError([&] { (void)linha(10).modifyQuantity(bad); }, QStringLiteral("Valor inválido"));
    }
}

TEST_F(ProdutoLancado, loadChecksTheQuantityBeforeTheTotal) {
    ProdutoLancadoEntity::Fields f;
    f.produto = produto(10);
    f.quantidade = 0.5;   // valorUnitario 0 would also fail the total, but the quantity is told first
    // f is passed without being moved from, so each step can mend one field and reach the next
    // check: first the quantity, then the price of 0, then a valid line.
    expectValidationError([&] { (void)ProdutoLancadoEntity::load(f); }, kQuantidade);
    f.quantidade = 1;
    expectValidationError([&] { (void)ProdutoLancadoEntity::load(f); }, kTotalNegativo);
    f.valorUnitario = money("5");
    EXPECT_TRUE(ProdutoLancadoEntity::load(f).lancadoPreviamente());
}

TEST_F(ProdutoLancado, manualPriceKeepsTheOriginal) {
    const ProdutoLancadoEntity l = linha(10).setValorUnitario(7.125);
    EXPECT_EQ(l.valorUnitario(), money("7.13"));
    EXPECT_EQ(l.valorUnitarioOriginal(), money("10"));
    // -1 can't become a sale value at all. 0 can, and is refused later because the line's total
    // would be 0.
    expectValidationError([&] { (void)l.setValorUnitario(-1); }, QStringLiteral("O valor da venda não pode ser negativo"));
    expectValidationError([&] { (void)l.setValorUnitario(0); }, kTotalNegativo);
}

TEST_F(ProdutoLancado, sameComplementThroughTheSameGroupAddsAUnit) {
    const ComplementoLancadoEntity bacon = escolha("c1", 2);
    // The second choice joins the first entry because complement and group match; the third
    // differs in group and gets an entry of its own. That makes 10 + 2 x 2 + 2 = 16.
    const ProdutoLancadoEntity l =
        linha(10).addComplement(bacon).addComplement(escolha("c1", 2)).addComplement(escolha("c1", 2, "aumenta", "g2"));
    // ASSERT and not EXPECT: a wrong size ends the test before the indexing below can go out of
    // range.
    ASSERT_EQ(l.complementos().size(), 2u);
    EXPECT_EQ(l.complementos()[0].quantidade(), 2);
    EXPECT_EQ(l.complementos()[0].id(), bacon.id());   // the first entry keeps its id and time
    EXPECT_EQ(l.complementos()[1].grupoComplementoId(), QStringLiteral("g2"));
    EXPECT_EQ(l.valorFinal(), money("16"));
}

TEST_F(ProdutoLancado, popTakesOneUnitOffOnlyTheEntryOfThatGroup) {
    const ProdutoLancadoEntity l = linha(10)
                                       .addComplement(escolha("c1", 2))
                                       .addComplement(escolha("c1", 2))
                                       .addComplement(escolha("c1", 2, "aumenta", "g2"));

    const ProdutoLancadoEntity umaVez = l.popComplement(escolha("c1", 2));
    ASSERT_EQ(umaVez.complementos().size(), 2u);
    EXPECT_EQ(umaVez.complementos()[0].quantidade(), 1);
    EXPECT_EQ(umaVez.complementos()[1].quantidade(), 1);   // the other group's entry keeps its unit

    // The entry is down to 1 unit, the lowest it can hold, so this pop takes it off the list
    // instead of lowering it to 0.
    const ProdutoLancadoEntity duasVezes = umaVez.popComplement(escolha("c1", 2));
    ASSERT_EQ(duasVezes.complementos().size(), 1u);
    EXPECT_EQ(duasVezes.complementos()[0].grupoComplementoId(), QStringLiteral("g2"));

    // The same complement is still there under g2, but another group's entry doesn't count as
    // found. The catch checks type and message together; an exception of another type would leave
    // the test and be reported by gtest.
    try {
        (void)duasVezes.popComplement(escolha("c1", 2));
        ADD_FAILURE() << "nothing thrown";
    } catch (const NotFoundDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erro ao tentar reduzir a quantidade do complemento: o complemento não "
                                              "foi encontrado na lista de lançados."));
    }
}

TEST_F(ProdutoLancado, notesAreAddedReplacedAndRemovedById) {
    const auto primeira = ObservacaoProdutoLancadaEntity::create(clock, QStringLiteral("sem cebola"));
    const auto segunda = ObservacaoProdutoLancadaEntity::create(clock, QStringLiteral("bem passado"));
    const ProdutoLancadoEntity l = linha(10).addObservacao(primeira).addObservacao(segunda);
    ASSERT_EQ(l.observacoes().size(), 2u);

    // The edited note keeps its id, which is how the line finds the one to replace. It goes back
    // into the same position, so the notes keep their order.
    const ProdutoLancadoEntity editada = l.updateObservacao(primeira.updateTexto(QStringLiteral("sem alface")));
    EXPECT_EQ(editada.observacoes()[0].observacao(), QStringLiteral("sem alface"));
    EXPECT_EQ(editada.observacoes()[1].observacao(), QStringLiteral("bem passado"));

    // primeira still has the old text while the line holds the edited one, so the removal can't
    // depend on the text.
    const ProdutoLancadoEntity semPrimeira = editada.removeObservacao(primeira);
    ASSERT_EQ(semPrimeira.observacoes().size(), 1u);
    EXPECT_EQ(semPrimeira.observacoes()[0].id(), segunda.id());
}

TEST_F(ProdutoLancado, aLineLaunchedBeforeRefusesEveryContentEdit) {
    const ProdutoLancadoEntity l = carregada(nullptr, nullptr);
    EXPECT_FALSE(CanModifyProdutoLancado(l).check());
    EXPECT_TRUE(CanModifyProdutoLancado(linha(10)).check());

    const auto nota = ObservacaoProdutoLancadaEntity::create(clock, QStringLiteral("sem gelo"));
    // The refusal comes before any other check. Clearing with null is refused too, and popping a
    // complement that isn't on the line gives this message and not the not-found one.
    const std::pair<const char *, std::function<void()>> edits[] = {
        {"alterar quantidade", [&] { (void)l.modifyQuantity(2); }},
        {"alterar valor unitário", [&] { (void)l.setValorUnitario(5); }},
        {"definir desconto", [&] { (void)l.setDiscount(nullptr); }},
        {"definir acréscimo", [&] { (void)l.setIncrease(nullptr); }},
        {"adicionar complemento", [&] { (void)l.addComplement(escolha("c1", 1)); }},
        {"remover complemento", [&] { (void)l.popComplement(escolha("c1", 1)); }},
        {"adicionar observações", [&] { (void)l.addObservacao(nota); }},
        {"atualizar observações", [&] { (void)l.updateObservacao(nota); }},
        {"remover observações", [&] { (void)l.removeObservacao(nota); }},
    };
    for (const auto &[action, edit] : edits) {
        expectValidationError(edit, QStringLiteral("Não é possível ") + QString::fromUtf8(action) +
                                        QStringLiteral(" em um produto já lançado previamente."));
    }
}

TEST_F(ProdutoLancado, removerMarksAnyLineAndKeepsEverythingElse) {
    const ProdutoLancadoEntity l = carregada(nullptr, nullptr);
    // The clock is moved on to show that remover reads the time when it is called.
    clock.setNow(test::utc("2026-03-10T16:00:00.000Z"));
    const ProdutoLancadoEntity removida = l.remover(clock, usuario("gerente"), QStringLiteral("cliente desistiu"));
    EXPECT_TRUE(removida.removido());
    EXPECT_EQ(removida.removidoPor()->id, QStringLiteral("gerente"));
    EXPECT_EQ(removida.dataRemocao(), test::utc("2026-03-10T16:00:00.000Z"));
    EXPECT_EQ(removida.motivoRemocao(), QStringLiteral("cliente desistiu"));
    EXPECT_EQ(removida.valorFinal(), l.valorFinal());
    // A line that is already removed can be removed again, and the new call's reason replaces the
    // old one, here with none.
    EXPECT_FALSE(removida.remover(clock, usuario(), std::nullopt).motivoRemocao().has_value());
    EXPECT_FALSE(l.removido());
}

TEST_F(ProdutoLancado, copyWithClearsOnlyWhatItIsGivenAsOptional) {
    const ProdutoLancadoEntity l = carregada(std::make_shared<FixedDiscount>(1), nullptr);
    // copyWith doesn't ask whether the line was launched before: a quantity of 3 goes through
    // here, where modifyQuantity would throw. A discount left out of the changes stays.
    EXPECT_NE(l.copyWith({.quantidade = 3}).desconto(), nullptr);
    ProdutoLancadoEntity::Changes limpar;
    // present(nullopt) says that the discount was given and is none. Without this outer layer,
    // clearing the discount and leaving it alone would look the same.
    limpar.desconto = Optional<std::shared_ptr<const Discount>>::present(std::nullopt);
    EXPECT_EQ(l.copyWith(std::move(limpar)).desconto(), nullptr);
}

TEST_F(ProdutoLancado, toStructCarriesAmountsAsDoublesAndTimesInLocalTime) {
    const auto nota = ObservacaoProdutoLancadaEntity::create(clock, QStringLiteral("sem cebola"));
    const ProdutoLancadoEntity l = linha(10)
                                       .modifyQuantity(2)
                                       .addComplement(escolha("c1", 3))
                                       .addObservacao(nota)
                                       .setDiscount(std::make_shared<PercentageDiscount>(0.125));
    const ProdutoLancadoEntityStruct s = l.toStruct();
    EXPECT_EQ(s.id(), l.id());
    EXPECT_EQ(s.produto().nome, QStringLiteral("X-Burguer"));
    EXPECT_EQ(s.lancadoPor().id(), QStringLiteral("user-1"));
    EXPECT_FALSE(s.hasRemovidoPor());
    EXPECT_FALSE(s.lancadoPreviamente());
    EXPECT_TRUE(s.incidiuTaxa());
    EXPECT_EQ(s.quantidade(), 2);
    EXPECT_EQ(s.valorUnitario(), 10);
    EXPECT_EQ(s.valorUnitarioOriginal(), 10);
    EXPECT_EQ(s.valorFinal(), 20.12);   // 23 less 12.5 % (2.875), in centavos
    // 2.88 and the final 20.12 add up to the 23.00 before the discount. Rounding 20.125 half-up by
    // itself would give 20.13 and leave the shown amounts one centavo apart.
    EXPECT_EQ(s.descontoAplicado(), 2.88);
    EXPECT_EQ(s.acrescimoAplicado(), 0);
    EXPECT_EQ(s.desconto().tipoDesconto(), QStringLiteral("porcentagem"));
    EXPECT_EQ(s.desconto().value(), 0.125);
    EXPECT_EQ(s.desconto().displayValue(), 12.5);
    EXPECT_FALSE(s.hasAcrescimo());
    EXPECT_EQ(s.observacoes().at(0).observacao(), QStringLiteral("sem cebola"));
    EXPECT_EQ(s.complementos().at(0).complemento().id(), QStringLiteral("c1"));
    ASSERT_TRUE(s.dataLancamento().has_value());
    EXPECT_EQ(s.dataLancamento()->timeSpec(), Qt::LocalTime);
    // These are equal in spite of the different time spec, since QDateTime compares the moment;
    // that is why timeSpec is checked separately.
    EXPECT_EQ(*s.dataLancamento(), l.dataLancamento());
    EXPECT_EQ(s.complementos().at(0).dataLancamento()->timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(s.hasDataRemocao());
}

} // namespace
} // namespace pdv
