/*
 * Covers the discounts and increases that change a price, built by factories from a kind text and
 * an amount. createOrNull takes a percentage as typed, 12.5 for 12.5 %, while loadOrNull takes the
 * stored fraction, 0.125; mixing them up is off by a factor of 100. The object then gives value as
 * the amount kept, displayValue as the amount shown and apply for the new price. Negative amounts
 * are refused on building, but a fixed discount meets its upper limit only in apply.
 */
#include "backend/schema/structs/fee_structs.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/adapters/increase_strategy.h"
#include "core/venda/application/factories/discount_factory.h"
#include "core/venda/application/factories/increase_factory.h"
#include "unit/core/venda/sale_value_printer.h"

#include <gtest/gtest.h>

#include <limits>

namespace pdv {
namespace {

using test::expectValidationError;
using test::money;

const QString kNegativo = QStringLiteral("O valor da venda não pode ser negativo");
const QString kMaiorQue = QStringLiteral("O desconto não pode ser maior que o valor do produto");
const QString kMaiorOuIgual = QStringLiteral("O desconto não pode ser maior ou igual ao valor do produto");

TEST(Discount, createOrNullTakesPercentTypedAndKeepsFourPlacesOfTheFraction) {
    struct Case {
        double typed;
        const char *fraction;
        const char *display;
        const char *onHundred;
    };
    // The typed percent is divided by 100 and rounded to four places: 0.4 becomes 0.004, while
    // 0.004 becomes 0.00004 and so 0. displayValue goes back from the rounded fraction, which is
    // why 99.996 shows as 100.00.
    const Case cases[] = {
        {12.5, "0.125", "12.50", "87.50"},
        {10, "0.1", "10.00", "90.00"},
        {0.4, "0.004", "0.40", "99.60"},
        {99.996, "1", "100.00", "0.00"},   // under 1 as typed, so it passes even though it rounds to 1
        {0.004, "0", "0.00", "100.00"},
    };
    for (const Case &c : cases) {
        const auto discount = DiscountFactory::createOrNull(QStringLiteral("porcentagem"), c.typed);
        ASSERT_NE(discount, nullptr) << c.typed;
        EXPECT_EQ(discount->tipoDesconto(), DiscountTypeDomain::porcentagem);
        EXPECT_EQ(discount->value(), money(c.fraction)) << c.typed;
        EXPECT_EQ(discount->displayValue().toFormattedString(), QString::fromLatin1(c.display)) << c.typed;
        EXPECT_EQ(discount->apply(money("100")), money(c.onHundred)) << c.typed;
    }
}

TEST(Discount, percentageOfOneOrMoreAsTypedIsRefused) {
    expectValidationError([] { (void)DiscountFactory::createOrNull(QStringLiteral("porcentagem"), 100); }, kMaiorQue);
    expectValidationError([] { PercentageDiscount(1.5); }, kMaiorQue);
    expectValidationError([] { PercentageDiscount(-0.1); }, kNegativo);
}

// The constructor can't know the base, so the upper limit waits for apply. An equal base is
// refused as well, since 10 off 10.00 would leave nothing, while 10.01 leaves 0.01.
TEST(Discount, fixedAmountMustStayBelowTheBase) {
    const FixedDiscount ten(10);
    EXPECT_EQ(ten.tipoDesconto(), DiscountTypeDomain::fixo);
    EXPECT_EQ(ten.displayValue(), money("10"));
    EXPECT_EQ(ten.apply(money("10.01")), money("0.01"));
    EXPECT_EQ(ten.apply(money("35.555")), money("25.555"));
    expectValidationError([&] { (void)ten.apply(money("10.00")); }, kMaiorOuIgual);
    expectValidationError([&] { (void)ten.apply(money("9.99")); }, kMaiorOuIgual);
    expectValidationError([] { FixedDiscount(-0.01); }, kNegativo);
    // NaN is neither below nor above zero, so a check for negative amounts alone would let it
    // pass; it gets a message of its own.
    expectValidationError([] { FixedDiscount(std::numeric_limits<double>::quiet_NaN()); },
                          QStringLiteral("Valor inválido"));
}

TEST(Discount, unknownKindsGiveNoneAndBuildNothing) {
    // A negative amount would fail if anything were built.
    for (const char *tipo : {"Fixo", "PORCENTAGEM", "", "percentual", " fixo"}) {
        // Kinds match exactly: a capital letter or a leading space is enough to get null from both
        // factories.
        EXPECT_EQ(DiscountFactory::createOrNull(QString::fromLatin1(tipo), -5), nullptr) << tipo;
        EXPECT_EQ(DiscountFactory::loadOrNull(QString::fromLatin1(tipo), -5), nullptr) << tipo;
        EXPECT_EQ(IncreaseFactory::createOrNull(QString::fromLatin1(tipo), -5), nullptr) << tipo;
        EXPECT_EQ(IncreaseFactory::loadOrNull(QString::fromLatin1(tipo), -5), nullptr) << tipo;
    }
    // No kind means no adjustment, whatever the amount.
    EXPECT_EQ(DiscountFactory::loadOrNull(std::nullopt, 5), nullptr);
    EXPECT_EQ(IncreaseFactory::loadOrNull(std::nullopt, std::nullopt), nullptr);
}

TEST(Discount, loadOrNullReadsTheStoredFraction) {
    const auto percent = DiscountFactory::loadOrNull(QStringLiteral("porcentagem"), 0.1);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->value(), money("0.1"));
    EXPECT_EQ(percent->displayValue(), money("10"));
    // A stored fixed 0 still builds an object, so null stands for no adjustment and not for an
    // adjustment of zero. A known kind whose amount is missing is an incomplete record and throws
    // instead of giving null.
    const auto fixed = DiscountFactory::loadOrNull(QStringLiteral("fixo"), 0);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->value(), money("0"));
    EXPECT_THROW((void)DiscountFactory::loadOrNull(QStringLiteral("fixo"), std::nullopt), MissingFieldError);
    EXPECT_THROW((void)IncreaseFactory::loadOrNull(QStringLiteral("porcentagem"), std::nullopt), MissingFieldError);
}

// An increase can't push a price below zero, so 150 % is fine: 35 plus 52.50 is 87.50. The fixed
// 2.675 becomes 2.67 because its binary value lies just under the half, and 35 then ends at 37.67.
TEST(Increase, factoriesBuildBothKindsAndPercentagesHaveNoCeiling) {
    struct Case {
        const char *tipo;
        double typed;
        IncreaseTypeDomain kind;
        const char *display;
        const char *onBase;   // applied to 35.00
    };
    const Case cases[] = {
        {"porcentagem", 10, IncreaseTypeDomain::porcentagem, "10.00", "38.50"},
        {"porcentagem", 12.5, IncreaseTypeDomain::porcentagem, "12.50", "39.38"},   // 4.375 added, in centavos
        {"porcentagem", 150, IncreaseTypeDomain::porcentagem, "150.00", "87.50"},
        {"fixo", 5, IncreaseTypeDomain::fixo, "5.00", "40.00"},
        {"fixo", 2.675, IncreaseTypeDomain::fixo, "2.67", "37.67"},
    };
    for (const Case &c : cases) {
        const auto increase = IncreaseFactory::createOrNull(QString::fromLatin1(c.tipo), c.typed);
        ASSERT_NE(increase, nullptr) << c.tipo << ' ' << c.typed;
        EXPECT_EQ(increase->tipoAcrescimo(), c.kind);
        EXPECT_EQ(increase->displayValue().toFormattedString(), QString::fromLatin1(c.display)) << c.typed;
        EXPECT_EQ(increase->apply(money("35")), money(c.onBase)) << c.typed;
    }
    const auto stored = IncreaseFactory::loadOrNull(QStringLiteral("porcentagem"), 0.1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->apply(money("10.05")), money("11.06"));   // 1.005 rounded half-up
    expectValidationError([] { (void)IncreaseFactory::createOrNull(QStringLiteral("fixo"), -1); }, kNegativo);
    expectValidationError([] { PercentageIncrease(-0.1); }, kNegativo);
}

TEST(AdjustmentKinds, textForms) {
    EXPECT_EQ(toString(DiscountTypeDomain::fixo), QStringLiteral("DiscountTypeDomain.fixo"));
    EXPECT_EQ(toString(DiscountTypeDomain::porcentagem), QStringLiteral("DiscountTypeDomain.porcentagem"));
    EXPECT_EQ(toString(IncreaseTypeDomain::porcentagem), QStringLiteral("IncreaseTypeDomain.porcentagem"));
    EXPECT_EQ(enumName(IncreaseTypeDomain::fixo), QStringLiteral("fixo"));
    EXPECT_EQ(enumName(DiscountTypeDomain::porcentagem), QStringLiteral("porcentagem"));
}

// The struct holds plain doubles. A percentage keeps its fraction, 0.125, next to the shown 12.5,
// while a fixed amount is in centavos in both fields. 5.125 is exact in binary, a true half, and
// goes up to 5.13.
TEST(AdjustmentStructs, carryTheShownValueTheValueAndTheKindText) {
    const DiscountStruct pct = PercentageDiscount(0.125).toStruct();
    EXPECT_EQ(pct.displayValue(), 12.5);
    EXPECT_EQ(pct.value(), 0.125);
    EXPECT_EQ(pct.tipoDesconto(), QStringLiteral("porcentagem"));
    const DiscountStruct fixo = FixedDiscount(5.125).toStruct();
    EXPECT_EQ(fixo.displayValue(), 5.13);
    EXPECT_EQ(fixo.value(), 5.13);
    EXPECT_EQ(fixo.tipoDesconto(), QStringLiteral("fixo"));

    const IncreaseStruct aumento = PercentageIncrease(0.1).toStruct();
    EXPECT_EQ(aumento.displayValue(), 10);
    EXPECT_EQ(aumento.value(), 0.1);
    EXPECT_EQ(aumento.tipoAcrescimo(), QStringLiteral("porcentagem"));
    EXPECT_EQ(FixedIncrease(2.5).toStruct().tipoAcrescimo(), QStringLiteral("fixo"));
    EXPECT_EQ(FixedIncrease(2.5).toStruct().value(), 2.5);
}

} // namespace
} // namespace pdv
