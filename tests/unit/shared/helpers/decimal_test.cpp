/*
 * Pins down the arithmetic, rounding, text forms and conversions of Decimal, mostly through tables
 * of inputs and expected text. The helpers dec and fromDouble turn a refused input into a test
 * failure, so the tables can work with plain values. Expected results are compared as text where
 * the exact digits matter and as Decimal where equality across scales matters. Many cases sit on
 * both sides of the 64-bit limit, where a value has to carry on without wrapping. One test checks
 * fromDouble against a second, slower rounding built from printf output.
 */
#include "shared/helpers/decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <ostream>
#include <unordered_set>

namespace pdv {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Decimal
// and outside the unnamed one below. Without it a failed comparison would not print the number in
// readable form.
void PrintTo(const Decimal &value, std::ostream *os) { *os << value.toString(); }

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// A text that does not parse is recorded as a non-fatal failure and replaced by zero, so the rest
// of the table still runs. The streamed text tells which input was refused.
Decimal dec(const char *text) {
    const auto parsed = Decimal::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Decimal());
}

Decimal fromDouble(double value, int places) {
    const auto converted = Decimal::fromDouble(value, places);
    EXPECT_TRUE(converted.has_value()) << value;
    return converted.value_or(Decimal());
}

// Rounding looks at the value the double really holds, not at the literal in the source. 0.125 is
// exact, so at two places it is a true tie and goes up to 0.13, while 0.015 is stored slightly
// below its literal and gives 0.01. The double for 0.005 lies slightly above, so -0.005 gives
// -0.01. A negative number of places acts as zero: 1.5 at -1 gives 2. Results that round to zero
// lose their sign, and trailing zeros are not printed.
TEST(Decimal, fromDoubleRoundsTheExactBinaryValueWithTiesAwayFromZero) {
    struct Case {
        double value;
        int places;
        const char *expected;
    };
    // Ties exist only for binary-exact values (0.125); 1.005 and 2.675 lie just below their halves.
    const Case cases[] = {
        {0.125, 2, "0.13"},   {0.625, 2, "0.63"},     {0.875, 2, "0.88"},       {1.005, 2, "1"},
        {2.675, 2, "2.67"},   {12.345, 2, "12.35"},   {-1.254, 2, "-1.25"},     {-0.125, 2, "-0.13"},
        {-0.005, 2, "-0.01"}, {0.015, 2, "0.01"},     {1.115, 2, "1.11"},       {0.1, 2, "0.1"},
        {0.29, 2, "0.29"},    {123456.789, 2, "123456.79"},
        {0.12345, 4, "0.1235"}, {0.99996, 4, "1"},    {0.125, 4, "0.125"},      {0.00004, 4, "0"},
        {1.1255, 3, "1.125"}, {1.0005, 3, "1"},       {1.125, 3, "1.125"},
        {2.5, 0, "3"},        {-2.5, 0, "-3"},        {1.5, -1, "2"},
        {0.0, 2, "0"},        {-0.0, 2, "0"},         {5e-324, 2, "0"},         {-1e-320, 2, "0"},
        {25.0, 2, "25"},      {-3.0, 2, "-3"},        {4096.0, 6, "4096"},      {1e15, 3, "1000000000000000"},
        {92233720368.0, 8, "92233720368"},   // past 2^63 once scaled
        {1e20, 2, "100000000000000000000"},
        {9007199254740993.0, 2, "9007199254740992"},   // 2^53 + 1 is not a double
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fromDouble(c.value, c.places).toString(), c.expected) << c.value << " at " << c.places;
    }
}

// The same rounding done on the double's exact decimal expansion, which printf writes in full.
Decimal roundedExpansion(double value, int places) {
    // Room for the largest case: 309 integer digits, the point, 1100 decimals and the terminator
    // take 1411 characters.
    std::vector<char> buffer(1500);
    // The smallest double needs 1074 decimals, so 1100 write any finite double without printf
    // rounding it. fabs takes the sign off so that the step below rounds the magnitude, which is
    // what makes ties go away from zero.
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
    const std::string text(buffer.data());
    const std::size_t point = text.find('.');
    // With zero places this ends in a bare point, as in "12.", so parse has to accept that form.
    const std::string kept = text.substr(0, point) + "." + text.substr(point + 1, static_cast<std::size_t>(places));
    Decimal magnitude = dec(kept.c_str());
    // The first dropped digit decides alone, because 5 or more means at least half a unit of the
    // last kept place. For 0.125 at 2 places, kept is "0.12", the next digit is 5, and adding
    // Decimal(1, 2), which is 0.01, gives 0.13.
    if (text[point + 1 + static_cast<std::size_t>(places)] >= '5') magnitude = magnitude + Decimal(1, places);
    return value < 0 ? -magnitude : magnitude;
}

TEST(Decimal, fromDoubleAgreesWithTheExactExpansionOnManyValues) {
    // A fixed seed repeats the same draws on the next run with the same library, so a failure can
    // be reproduced.
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<std::int64_t> cents(-10'000'000, 10'000'000);
    std::uniform_int_distribution<int> placesOf(0, 6);
    std::uniform_real_distribution<double> anywhere(-1e7, 1e7);
    std::uniform_int_distribution<int> binaryExponent(-80, 80);
    for (int i = 0; i < 3000; ++i) {
        const int places = placesOf(random);
        const double nearDecimal = static_cast<double>(cents(random)) / 1000.0;   // 1.005-like values
        // Eighths are exact in binary, so they give true ties: 0.125 at two places, 0.25 at one
        // and 0.5 at none.
        const double tie = static_cast<double>(cents(random)) / 8.0;                 // binary-exact halves
        // Spreads magnitudes from values that round to zero up to about 1e31, far beyond 64 bits.
        const double scaled = std::ldexp(anywhere(random), binaryExponent(random));
        // Half of an exponent between -80 and 80, plus 40, lies between 0 and 80. The factor is
        // therefore never below 1 and the product stays a whole number.
        const double whole = std::ldexp(static_cast<double>(cents(random)), binaryExponent(random) / 2 + 40);
        for (const double value : {nearDecimal, tie, scaled, whole}) {
            EXPECT_EQ(fromDouble(value, places), roundedExpansion(value, places)) << value << " at " << places;
        }
    }
}

TEST(Decimal, fromDoubleRefusesWhatNoDecimalRepresentsAndKeepsTheExtremes) {
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity(), 2));
    EXPECT_FALSE(Decimal::fromDouble(-std::numeric_limits<double>::infinity(), 2));
    // The largest double has to survive the trip through Decimal and back, so neither direction
    // may go through a fixed-width integer.
    EXPECT_EQ(fromDouble(DBL_MAX, 2).toDouble(), DBL_MAX);
    EXPECT_EQ(fromDouble(-1e300, 2).toDouble(), -1e300);
    // The sum of the doubles 0.1 and 0.2 is not the double 0.3; once each is rounded to two
    // places, the decimal sum is exact.
    EXPECT_EQ(fromDouble(0.1, 2) + fromDouble(0.2, 2), fromDouble(0.3, 2));
}

// Covers operands of different scales and results that leave or re-enter the 64-bit range. In
// 10.05 * 1.1 the unscaled values 1005 and 11 give 11055 and the scales 2 and 1 add up to 3, hence
// 11.055. In 0.5 * 0.2 the product is 10 at scale 2, which has to print as 0.1.
TEST(Decimal, arithmeticIsExactAcrossScalesAndBeyondSixtyFourBits) {
    struct Case {
        const char *a;
        char op;
        const char *b;
        const char *expected;
    };
    const Case cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"10.05", '*', "1.1", "11.055"},
        {"0.5", '*', "0.2", "0.1"},
        {"1.50", '-', "1.5", "0"},
        {"3", '-', "10.25", "-7.25"},
        {"-1.1", '*', "-1.1", "1.21"},
        {"9223372036854775807", '+', "1", "9223372036854775808"},
        {"-9223372036854775808", '-', "1", "-9223372036854775809"},
        {"9223372036854775808", '-', "1", "9223372036854775807"},
        {"9223372036854775807", '*', "9223372036854775807", "85070591730234615847396907784232501249"},
        {"0.000000000000000001", '+', "100000000000", "100000000000.000000000000000001"},
        {"123456789012345678901234567890.5", '*', "0.2", "24691357802469135780246913578.1"},
        {"99999999999999999999.99", '+', "0.01", "100000000000000000000"},
    };
    for (const Case &c : cases) {
        const Decimal a = dec(c.a);
        const Decimal b = dec(c.b);
        const Decimal result = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
        EXPECT_EQ(result.toString(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
        // Besides the digits, the computed value must equal the parsed one, so the way a number
        // was reached may not affect equality.
        EXPECT_EQ(result, dec(c.expected)) << c.a << ' ' << c.op << ' ' << c.b;
    }
    // The opposite of the smallest 64-bit integer does not fit in 64 bits, so negation has to
    // widen the value, and negating again has to bring back the first one.
    EXPECT_EQ((-Decimal(kMin)).toString(), "9223372036854775808");
    EXPECT_EQ(-(-Decimal(kMin)), Decimal(kMin));
}

TEST(Decimal, equalValuesCompareAndHashAlikeWhateverTheirScaleOrSize) {
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_EQ(dec("1.50").scale(), 1);
    EXPECT_EQ(Decimal(150, 2), fromDouble(1.5, 2));
    // A negative scale multiplies: 5 at scale -2 is 5 * 100.
    EXPECT_EQ(Decimal(5, -2), Decimal(500));
    EXPECT_EQ(dec("-0"), Decimal());
    // A sum that passed through a big integer and came back must meet the plain value.
    const Decimal roundTrip = (Decimal(kMax) + Decimal(1)) - Decimal(1);
    EXPECT_EQ(roundTrip, Decimal(kMax));
    EXPECT_EQ(roundTrip.hash(), Decimal(kMax).hash());

    // Six insertions leave two elements, because four are spellings of 1.5 and two are spellings
    // of the same large number. This holds only if equal values also hash alike.
    const std::unordered_set<Decimal> set = {dec("1.5"), dec("1.50"), fromDouble(1.5, 2), Decimal(15, 1),
                                             dec("100000000000000000000.5"), dec("100000000000000000000.50")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Decimal, ordersNumerically) {
    const char *ascending[] = {"-100000000000000000000", "-2", "-1.999", "-0.001", "0", "0.001",
                               "1.5",                    "1.51", "9223372036854775807", "9223372036854775807.5",
                               "100000000000000000000"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(dec(ascending[i]), dec(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(dec(ascending[i + 1]), dec(ascending[i]));
    }
    EXPECT_TRUE(dec("1.5") <= dec("1.50"));
    EXPECT_EQ(dec("-3").signum(), -1);
    EXPECT_EQ(dec("100000000000000000000").signum(), 1);
}

// The input here is decimal text, so 11.055 is a true tie and becomes 11.06, unlike a double close
// to it. A carry may run through the whole number, as in 99.995 to 100, a result of zero has no
// sign, and asking for more places than there are leaves the value as it was.
TEST(Decimal, roundedToTakesHalvesAwayFromZero) {
    struct Case {
        const char *value;
        int places;
        const char *expected;
    };
    const Case cases[] = {
        {"11.055", 2, "11.06"},
        {"11.054999", 2, "11.05"},
        {"-0.005", 2, "-0.01"},
        {"-0.0049", 2, "0"},
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"1.25", 5, "1.25"},
        {"0.9223372036854775807", 0, "1"},   // 19 places dropped from a 64-bit unscaled value
        {"0.00000000000000000005", 19, "0.0000000000000000001"},
        {"1234567890123456789012.345", 2, "1234567890123456789012.35"},
        {"-1234567890123456789012.345", 2, "-1234567890123456789012.35"},
        {"99.995", 2, "100"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dec(c.value).roundedTo(c.places).toString(), c.expected) << c.value << " at " << c.places;
    }
}

// toString writes the shortest form, while toFixed rounds and then pads to the asked number of
// places. For -5 at scale 3 the sign has to be handled apart from the digits, since zeros go
// between them: -0.005. A value that rounds to zero in toFixed drops its minus sign, and
// toFixed(0) writes no point.
TEST(Decimal, textForms) {
    EXPECT_EQ(Decimal(5, 3).toString(), "0.005");
    EXPECT_EQ(Decimal(-5, 3).toString(), "-0.005");
    EXPECT_EQ(Decimal(-1234005, 3).toString(), "-1234.005");
    EXPECT_EQ(Decimal().toFixed(2), "0.00");
    EXPECT_EQ(dec("12.5").toFixed(2), "12.50");
    EXPECT_EQ(dec("11.055").toFixed(2), "11.06");
    EXPECT_EQ(dec("-0.001").toFixed(2), "0.00");
    EXPECT_EQ(dec("1234.5").toFixed(0), "1235");
    EXPECT_EQ(dec("100000000000000000000.5").toFixed(3), "100000000000000000000.500");
    EXPECT_EQ(dec("007.50").toString(), "7.5");
}

// Exponents, a plus sign, blanks and a decimal comma are refused, and so is text without a digit.
// The integer part may be left out, as in ".5".
TEST(Decimal, parseTakesOnlyPlainDecimalText) {
    for (const char *bad : {"", "-", ".", "1.2.3", "1e5", "+1", " 1", "1 ", "abc", "1,5", "--1"}) {
        EXPECT_FALSE(Decimal::parse(bad).has_value()) << '"' << bad << '"';
    }
    EXPECT_EQ(dec(".5"), Decimal(5, 1));
}

// Text typed at the keyboard or sent by a server: a long one is refused or read in linear time, never
// worked on digit by digit in a big integer.
TEST(Decimal, parseBoundsTheDigitsItWorksOn) {
    // The limit counts digits that matter, on both sides of the point together. Zeros that end an
    // integer do count, so "1" followed by kMaxParsedDigits zeros is one digit too long and is
    // refused.
    const std::string limit(Decimal::kMaxParsedDigits, '9');
    struct Case {
        std::string text;
        std::optional<std::string> expected;   // toString, or nothing when refused
    };
    const Case cases[] = {
        {limit, limit},
        {limit + "9", std::nullopt},
        {std::string(1'000'000, '7'), std::nullopt},
        {"0." + limit, "0." + limit},
        {"0." + limit + "1", std::nullopt},
        {std::string(1'000'000, '0') + "12.5", "12.5"},          // leading zeros carry nothing
        {"12.5" + std::string(1'000'000, '0'), "12.5"},          // nor trailing zeros of the fraction
        {"-" + std::string(500'000, '0'), "0"},
        {"1" + std::string(Decimal::kMaxParsedDigits, '0'), std::nullopt},
        {std::string(250'000, '1') + "x", std::nullopt},
        {"123456789012345678901234567890123456789.25", "123456789012345678901234567890123456789.25"},
        {"-1000000000000000000", "-1000000000000000000"},
    };
    for (const Case &k : cases) {
        const auto parsed = Decimal::parse(k.text);
        // A refusal becomes nullopt, so refused and accepted inputs go through a single
        // comparison.
        EXPECT_EQ(parsed ? std::optional<std::string>(parsed->toString()) : std::nullopt, k.expected)
            << k.text.substr(0, 60) << " (" << k.text.size() << " chars)";
    }
}

// 1 at scale -400 is 1e400, past the largest double, and becomes infinity with its sign kept. 1 at
// scale 400 is below the smallest double and becomes zero.
TEST(Decimal, toDoubleGivesTheNearestDoubleAndSaturates) {
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_EQ(dec("11.055").toDouble(), 11.055);
    EXPECT_EQ(dec("-1234.5").toDouble(), -1234.5);
    EXPECT_EQ(Decimal(1, -400).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Decimal(-1, -400).toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Decimal(1, 400).toDouble(), 0.0);
}

// The fraction is cut toward zero, so -9.9 gives -9 where a floor would give -10. Values outside
// the 64-bit range stop at the nearer end instead of wrapping.
TEST(Decimal, toInt64ClampedTruncatesAndClamps) {
    EXPECT_EQ(dec("-9.9").toInt64Clamped(), -9);
    EXPECT_EQ(dec("9.9").toInt64Clamped(), 9);
    EXPECT_EQ(dec("0.00000000000000000001").toInt64Clamped(), 0);
    EXPECT_EQ(dec("92233720368547758070").toInt64Clamped(), kMax);
    EXPECT_EQ(dec("-92233720368547758090").toInt64Clamped(), kMin);
    EXPECT_EQ(dec("9223372036854775807.9").toInt64Clamped(), kMax);
}

} // namespace
} // namespace pdv
