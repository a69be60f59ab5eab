/*
 * Pins down how SaleValue turns doubles into decimal money, calculates with it and turns it back
 * into text, cents or a double. Amounts enter through fromDouble at two places or fromFraction at
 * four, while money() builds an exact expected value from text. Sums and products of two
 * SaleValues keep all their places, so rounding happens on entry and again when cents are asked
 * for.
 */
#include "core/venda/domain/value_objects/sale_value.h"
#include "unit/core/venda/sale_value_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace pdv {
namespace {

using test::expectValidationError;
using test::money;

const QString kNegativo = QStringLiteral("O valor da venda não pode ser negativo");
const QString kInvalido = QStringLiteral("Valor inválido");
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SaleValue, fromDoubleRoundsToCentsOnTheBinaryValue) {
    struct Case {
        double amount;
        const char *expected;
    };
    // The double nearest 1.005 lies just below it, so it gives 1.00, and 2.675 gives 2.67
    // likewise. 0.125, 0.625 and 0.875 are exact in binary, so they are true ties and go up.
    const Case cases[] = {
        {0.125, "0.13"}, {0.625, "0.63"}, {0.875, "0.88"},   {1.005, "1.00"}, {2.675, "2.67"},
        {12.345, "12.35"}, {0.0, "0"},    {10.05, "10.05"},  {1234.5, "1234.50"},
    };
    for (const Case &c : cases) EXPECT_EQ(SaleValue::fromDouble(c.amount), money(c.expected)) << c.amount;
    // The same sum in plain doubles gives 0.30000000000000004, which is not equal to 0.3.
    EXPECT_EQ(SaleValue::fromDouble(0.1).sumSaleValue(SaleValue::fromDouble(0.2)), SaleValue::fromDouble(0.3));
}

TEST(SaleValue, fromDoubleAndFromFractionRefuseNegativeAndNonFiniteInput) {
    for (const auto make : {&SaleValue::fromDouble, &SaleValue::fromFraction}) {
        // -0.001 would round to zero cents, so the sign has to be checked before rounding.
        expectValidationError([&] { (void)make(-0.001); }, kNegativo);
        expectValidationError([&] { (void)make(-5); }, kNegativo);
        expectValidationError([&] { (void)make(kNaN); }, kInvalido);
        expectValidationError([&] { (void)make(kInf); }, kInvalido);
        // Negative infinity gets the invalid message, so the finite check must come before the
        // sign check.
        expectValidationError([&] { (void)make(-kInf); }, kInvalido);
    }
}

TEST(SaleValue, fractionsKeepFourPlaces) {
    EXPECT_EQ(SaleValue::fromFraction(0.125), money("0.125"));
    EXPECT_EQ(SaleValue::fromFraction(0.12345), money("0.1235"));
    EXPECT_EQ(SaleValue::fromFraction(0.99996), money("1"));
}

TEST(SaleValue, arithmeticKeepsEveryPlace) {
    const SaleValue price = SaleValue::fromDouble(10.05);
    // 10.05 × 0.1 is 1.005, and adding 10.05 gives 11.055; rounding the product first would give
    // 11.06.
    EXPECT_EQ(price.mulSaleValue(SaleValue::fromFraction(0.1)).sumSaleValue(price), money("11.055"));
    // Subtraction may go below zero, although fromDouble refuses negative input.
    EXPECT_EQ(price.subSaleValue(SaleValue::fromDouble(20)), money("-9.95"));
    // 0.055 becomes 0.06, hence 9.99 and not 9.995.
    EXPECT_EQ(price.sub(0.055), money("9.99"));   // the amount is rounded to cents first
    EXPECT_EQ(price.sub(-1), money("11.05"));
}

TEST(SaleValue, mulRoundsTheFactorToCentsAndMulQuantityToThreePlaces) {
    const SaleValue ten = SaleValue::fromDouble(10);
    // The factor 0.125 becomes 0.13 before it multiplies, hence 1.30 and not 1.25.
    EXPECT_EQ(ten.mul(0.125), money("1.30"));
    EXPECT_EQ(ten.mul(-1), money("-10"));
    EXPECT_EQ(ten.mulQuantity(1.125), money("11.25"));
    // 0.3333 is cut to 0.333 as a quantity, and ten times that is 3.33.
    EXPECT_EQ(ten.mulQuantity(0.3333), money("3.33"));
    expectValidationError([&] { (void)ten.mul(kNaN); }, kInvalido);
    expectValidationError([&] { (void)ten.sub(kInf); }, kInvalido);
    expectValidationError([&] { (void)ten.mulQuantity(kNaN); }, kInvalido);
}

TEST(SaleValue, centsTextAndCentsAgreeOnTheExactRounding) {
    struct Case {
        const char *exact;
        const char *text;
        std::int64_t cents;
    };
    // Ties move away from zero, so -0.005 gives -0.01. A negative that rounds to zero loses its
    // sign. 0.0049999 must be rounded in one step: going through three places first would make it
    // 0.005 and then 0.01.
    const Case cases[] = {
        {"11.055", "11.06", 1106},   {"12.5", "12.50", 1250},   {"0", "0.00", 0},
        {"1234.5", "1234.50", 123450}, {"-3.1", "-3.10", -310}, {"-0.005", "-0.01", -1},
        {"-0.001", "0.00", 0},       {"0.0049999", "0.00", 0},  {"99.995", "100.00", 10000},
    };
    for (const Case &c : cases) {
        const SaleValue value = money(c.exact);
        EXPECT_EQ(value.toFormattedString(), QString::fromLatin1(c.text)) << c.exact;
        EXPECT_EQ(value.toCents(), c.cents) << c.exact;
        EXPECT_EQ(value.roundedToCents(), money(c.text)) << c.exact;
    }
}

TEST(SaleValue, toCentsClampsToSixtyFourBits) {
    // This is exactly the largest 64-bit count of cents; the next line is one cent above it, and
    // the negative case is one cent below the smallest.
    EXPECT_EQ(money("92233720368547758.07").toCents(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(money("92233720368547758.08").toCents(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(money("-92233720368547758.09").toCents(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(SaleValue::fromDouble(1e300).toCents(), std::numeric_limits<std::int64_t>::max());
}

TEST(SaleValue, equalityIgnoresTheScaleAndTheHashAgrees) {
    const SaleValue computed = SaleValue::fromDouble(0.75).mulSaleValue(SaleValue::fromDouble(2));   // 1.5000
    EXPECT_EQ(SaleValue::fromDouble(1.5), computed);
    // Equal values with different scales must share a hash, or the set below would keep duplicates
    // of 1.5.
    EXPECT_EQ(SaleValue::fromDouble(1.5).hashCode(), computed.hashCode());
    EXPECT_EQ(std::unordered_set<SaleValue>({SaleValue::fromDouble(1.5), computed, money("1.50")}).size(), 1u);
    EXPECT_NE(SaleValue::fromDouble(1.5), SaleValue::fromDouble(1.51));
    EXPECT_LT(SaleValue::fromDouble(1.5), SaleValue::fromDouble(1.51));
    EXPECT_EQ(SaleValue(), SaleValue::fromDouble(0));
}

TEST(SaleValue, toDoubleIsTheNearestDouble) {
    EXPECT_EQ(money("11.055").toDouble(), 11.055);
    EXPECT_EQ(SaleValue::fromDouble(0.1).sumSaleValue(SaleValue::fromDouble(0.2)).toDouble(), 0.3);
}

} // namespace
} // namespace pdv
