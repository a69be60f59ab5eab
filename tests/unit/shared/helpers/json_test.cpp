/*
 * Checks the JSON helpers in three parts: converting QString to and from Json, parsing text that
 * comes from outside under a nesting limit, and reading 64-bit integers strictly. parseOutsideJson
 * reports refusal through a discarded value instead of an exception, and jsonInteger through an
 * empty optional, so the tables compare plain results.
 */
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace pdv {
namespace {

TEST(Json, carriesQStringBothWaysAndKeepsOrderAndNumberKinds) {
    Json j;
    j["nome"] = QStringLiteral("Pão de queijo à mineira");
    j["quantidade"] = 7;
    j["valor"] = 10.0;
    // The real 10.0 keeps its fraction in the output, which tells it apart from the integer 7.
    EXPECT_EQ(j.dump(), R"({"nome":"Pão de queijo à mineira","quantidade":7,"valor":10.0})");
    EXPECT_EQ(j.at("nome").get<QString>(), QStringLiteral("Pão de queijo à mineira"));
    EXPECT_TRUE(j.at("quantidade").is_number_integer());
    // A null is not turned into an empty string; reading it as text throws.
    EXPECT_THROW((void)Json(nullptr).get<QString>(), nlohmann::json::type_error);
}

// Wraps inner in depth pairs of brackets: nested(2) gives [[1]].
std::string nested(int depth, const std::string &inner = "1") {
    return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

// The limit itself is still accepted and one level more is refused. An object around kMaxJsonDepth
// arrays makes one level too many. Unclosed, empty and malformed texts are refused the same way as
// deep ones.
TEST(OutsideJson, refusesNestingPastTheLimitBeforeParsing) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {nested(kMaxJsonDepth), true},
        {nested(kMaxJsonDepth + 1), false},
        {nested(100'000), false},                                 // would overflow the stack once copied
        {R"({"a":)" + nested(kMaxJsonDepth) + "}", false},        // objects count as arrays do
        {R"({"texto":")" + std::string(1000, '[') + R"("})", true},  // brackets inside a string don't
        {R"({"texto":"\"[[[["})", true},                            // nor after an escaped quote
        {"[1,2", false},
        {"", false},
        {"{nome: A}", false},
    };
    for (const Case &k : cases) {
        const Json parsed = parseOutsideJson(k.text);
        // The text is cut to 80 characters because one case is over 200,000 long.
        EXPECT_EQ(!parsed.is_discarded(), k.accepted) << k.text.substr(0, 80);
    }
}

// A string counts only if it is entirely digits after an optional minus, so a blank, a plus sign
// or a comma refuses it. Values past either end of qint64 give nullopt rather than wrapping:
// 9223372036854775808 is one above the maximum.
TEST(OutsideJson, integersOnlyFromIntegersOrDecimalTextWithinSixtyFourBits) {
    struct Case {
        const char *json;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {R"("123")", 123},
        {R"("-5")", -5},
        {"9223372036854775808", std::nullopt},   // read as unsigned: beyond the signed range
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},                 // a real is never converted, however whole
        {"25000.0", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {R"("25000 ")", std::nullopt},
        {R"("+1")", std::nullopt},
        {R"("-")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("99999999999999999999")", std::nullopt},
        {R"("12,5")", std::nullopt},
    };
    for (const Case &k : cases) EXPECT_EQ(jsonInteger(Json::parse(k.json)), k.expected) << k.json;
}

} // namespace
} // namespace pdv
