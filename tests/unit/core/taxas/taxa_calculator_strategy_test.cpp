/*
 * Checks the fee calculators that makeTaxaCalculatorStrategy builds from a kind and a value, and
 * how kinds are read from and written as text. apply returns the base with the fee already added.
 */
#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "unit/core/venda/sale_value_printer.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::expectValidationError;
using test::money;

TEST(TaxaCalculator, eachKindChargesItsWay) {
    struct Case {
        TipoTaxa tipo;
        double valor;
        const char *base;
        const char *expected;
    };
    // For percentual the value is a fraction: 35.00 + 35.00 x 0.1 = 38.50. A fixo fee is added
    // even to a base of 0. The double nearest 2.675 lies just below it, hence 2.67 and not 2.68.
    // An unknown kind ignores even a negative value, which the other kinds refuse.
    const Case cases[] = {
        {TipoTaxa::percentual, 0.1, "35.00", "38.50"},
        {TipoTaxa::percentual, 0.125, "10.00", "11.25"},   // the fraction keeps 4 places
        {TipoTaxa::percentual, 0.1, "0", "0"},
        {TipoTaxa::fixo, 5, "35.00", "40.00"},
        {TipoTaxa::fixo, 5, "0", "5.00"},
        {TipoTaxa::fixo, 2.675, "0", "2.67"},
        {TipoTaxa::unknown, 7, "35.00", "35.00"},   // a kind we do not know charges nothing
        {TipoTaxa::unknown, -7, "35.00", "35.00"},
    };
    for (const Case &c : cases) {
        const auto calculator = makeTaxaCalculatorStrategy(c.tipo, c.valor);
        EXPECT_EQ(calculator->tipoTaxa(), c.tipo);
        EXPECT_EQ(calculator->valor(), c.valor);
        EXPECT_EQ(calculator->apply(money(c.base)), money(c.expected))
            << toString(c.tipo).toStdString() << ' ' << c.valor;
    }
}

TEST(TaxaCalculator, negativeValorFailsAtEveryCallNotWhenMade) {
    for (const TipoTaxa tipo : {TipoTaxa::percentual, TipoTaxa::fixo}) {
        // Building with a negative value must succeed; the error belongs to apply. The second call
        // shows that the calculator keeps refusing after the first failure.
        const auto calculator = makeTaxaCalculatorStrategy(tipo, -0.1);
        for (int call = 0; call < 2; ++call) {
            expectValidationError([&] { (void)calculator->apply(money("10")); },
                                  QStringLiteral("O valor da venda não pode ser negativo"));
        }
    }
}

TEST(TipoTaxa, namesAndReading) {
    EXPECT_EQ(toString(TipoTaxa::percentual), QStringLiteral("TipoTaxa.percentual"));
    EXPECT_EQ(toString(TipoTaxa::unknown), QStringLiteral("TipoTaxa.unknown"));
    EXPECT_EQ(enumName(TipoTaxa::fixo), QStringLiteral("fixo"));
    EXPECT_EQ(tipoTaxaFromName(u"percentual"), TipoTaxa::percentual);
    EXPECT_EQ(tipoTaxaFromName(u"fixo"), TipoTaxa::fixo);
    // Matching is exact, including case and trailing spaces. Text that does not match becomes
    // unknown, which charges nothing, instead of raising an error.
    for (const auto *other : {u"Fixo", u"", u"porcentagem", u"unknown "}) {
        EXPECT_EQ(tipoTaxaFromName(other), TipoTaxa::unknown);
    }
}

} // namespace
} // namespace pdv
