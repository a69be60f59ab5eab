/*
 * Checks a fee entry on a sale from its creation, through the amount it charges, to the copies
 * made of it. A catalogue fee and a calculator built from the same kind and value go into create,
 * and valorCalculado later applies that calculator to a base amount and the number of units. The
 * entry is not edited in place: copyWith returns a changed copy, which is how units and removal
 * data are set here.
 */
#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "core/venda/domain/entities/taxa_lancada_entity.h"
#include "unit/core/venda/sale_value_printer.h"
#include "unit/core/venda/venda_fixtures.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace pdv {
namespace {

using test::money;

// Builds an active catalogue fee. For a percentage, valor is a fraction, so 0.1 means 10 %.
TaxaEntity taxa(TipoTaxa tipo, double valor, bool automatico = false) {
    TaxaEntity t;
    t.id = QStringLiteral("taxa-1");
    t.nome = QStringLiteral("Serviço");
    t.tipo = tipo;
    t.valor = valor;
    t.ativo = true;
    t.automatico = automatico;
    return t;
}

TEST(TaxaLancada, createTakesTheCatalogueFeeAndStartsWithOneUnit) {
    // The fixed clock makes the launch time below an exact value to compare with.
    VirtualTime clock(test::utc("2026-03-10T15:30:00.000Z"));
    const TaxaEntity servico = taxa(TipoTaxa::percentual, 0.1, true);
    const TaxaLancadaEntity t = TaxaLancadaEntity::create(
        clock, QStringLiteral("user-1"), servico, makeTaxaCalculatorStrategy(servico.tipo, servico.valor),
        QStringLiteral("venda-1"));
    // QUuid::Random is version 4, so the entry has an id of its own, distinct from the catalogue's
    // taxa-1.
    EXPECT_EQ(QUuid::fromString(t.id()).version(), QUuid::Random);
    EXPECT_EQ(t.vendaId(), QStringLiteral("venda-1"));
    EXPECT_EQ(t.taxaId(), QStringLiteral("taxa-1"));
    EXPECT_EQ(t.nome(), QStringLiteral("Serviço"));
    EXPECT_EQ(t.tipo(), TipoTaxa::percentual);
    EXPECT_EQ(t.valor(), 0.1);
    EXPECT_EQ(t.quantidade(), 1);
    EXPECT_FALSE(t.lancadaPreviamente());
    // This flag is taken from the catalogue fee's automatico, set to true above.
    EXPECT_TRUE(t.lancadoAutomatico());
    EXPECT_EQ(t.lancadoPorId(), QStringLiteral("user-1"));
    EXPECT_EQ(t.dataLancamento(), test::utc("2026-03-10T15:30:00.000Z"));
    EXPECT_FALSE(t.dataRemocao().has_value());
    EXPECT_FALSE(t.removidoPorId().has_value());
}

TEST(TaxaLancada, valorCalculadoIsTheFeeOnTheBaseTimesTheUnits) {
    struct Case {
        TipoTaxa tipo;
        double valor;
        int quantidade;
        const char *base;
        const char *esperado;
    };
    // A percentage follows the base: 10 % of 50 is 5, times 2 units is 10. A fixed fee ignores it,
    // so 2.5 times 2 is 5 even on a base of 0. An unknown kind charges nothing, whatever its value
    // and units.
    const Case cases[] = {
        {TipoTaxa::percentual, 0.10, 2, "50", "10"},
        {TipoTaxa::percentual, 0.10, 1, "35", "3.5"},
        {TipoTaxa::percentual, 0.125, 1, "10.05", "1.26"},   // 1.25625, charged in centavos
        {TipoTaxa::fixo, 5, 3, "123.45", "15"},
        {TipoTaxa::fixo, 2.5, 2, "0", "5"},
        {TipoTaxa::unknown, 7, 2, "50", "0"},
        {TipoTaxa::fixo, 5, 0, "50", "0"},   // a removed entry
    };
    VirtualTime clock;
    for (const Case &c : cases) {
        const TaxaEntity t = taxa(c.tipo, c.valor);
        const TaxaLancadaEntity lancada =
            TaxaLancadaEntity::create(clock, QStringLiteral("u"), t, makeTaxaCalculatorStrategy(c.tipo, c.valor),
                                      QStringLiteral("v"))
                .copyWith({.quantidade = c.quantidade});
        EXPECT_EQ(lancada.valorCalculado(money(c.base)), money(c.esperado)) << c.valor << " x" << c.quantidade;
    }
}

TEST(TaxaLancada, copyWithReplacesOnlyWhatItIsGiven) {
    VirtualTime clock;
    const TaxaEntity t = taxa(TipoTaxa::fixo, 5);
    const TaxaLancadaEntity original = TaxaLancadaEntity::create(clock, QStringLiteral("u1"), t,
                                                                 makeTaxaCalculatorStrategy(t.tipo, t.valor),
                                                                 QStringLiteral("v"));
    // Fields left out of the braces stay unset and keep the original's values.
    const TaxaLancadaEntity removida = original.copyWith(
        {.removidoPorId = QStringLiteral("u2"), .dataRemocao = test::utc("2026-03-10T16:00:00.000Z")});
    EXPECT_EQ(removida.removidoPorId(), QStringLiteral("u2"));
    EXPECT_EQ(removida.dataRemocao(), test::utc("2026-03-10T16:00:00.000Z"));
    // Recording a removal through copyWith does not touch the units; a caller that wants them at 0
    // must say so.
    EXPECT_EQ(removida.quantidade(), 1);
    EXPECT_EQ(removida.lancadoPorId(), QStringLiteral("u1"));
    EXPECT_EQ(removida.id(), original.id());
    EXPECT_FALSE(original.dataRemocao().has_value());
}

} // namespace
} // namespace pdv
