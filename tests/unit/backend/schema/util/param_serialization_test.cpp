#include "backend/schema/util/param_serialization.h"

#include "../schema_test_support.h"
#include "backend/schema/structs/fee_structs.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pdv {
namespace {

TEST(DoubleText, isTheShortestRoundTripTextWithWholeNumbersKeepingPointZero) {
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {10, "10.0"},
        {0.1, "0.1"},
        {0.13, "0.13"},
        {12.34, "12.34"},
        {-2.5, "-2.5"},
        {1e8, "100000000.0"},
        {123456789012.5, "123456789012.5"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e22, "1.5e+22"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(doubleToText(c.value), QString::fromLatin1(c.text)) << c.text;
        const auto back = parseDouble(doubleToText(c.value));
        ASSERT_TRUE(back.has_value()) << c.text;
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(*back));
        } else {
            EXPECT_EQ(*back, c.value) << c.text;
            EXPECT_EQ(std::signbit(*back), std::signbit(c.value)) << c.text;
        }
    }
}

TEST(DoubleText, readsDecimalFormsAndRefusesTheRest) {
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"10", 10.0},   {" 2.5 ", 2.5},  {"+3", 3.0},    {".5", 0.5},     {"5.", 5.0},
        {"1e3", 1000},  {"1E-2", 0.01},  {"-0.25", -0.25}, {"1e400", std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0}, {"", std::nullopt}, {"abc", std::nullopt}, {"1,5", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt}, {"1.2.3", std::nullopt}, {"++1", std::nullopt}, {"+-1", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parseDouble(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(IntegerText, readsDecimalOrPrefixedHexadecimalIntegers) {
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {"35", 35}, {"-7", -7}, {"+4", 4}, {" 12 ", 12}, {"35.0", std::nullopt}, {"", std::nullopt},
        {"1e3", std::nullopt}, {"abc", std::nullopt}, {"99999999999", std::nullopt}, {"--1", std::nullopt},
        {"12a", std::nullopt}, {"0x1F", 31}, {" 0X1f ", 31}, {"-0x10", -16}, {"+0xff", 255}, {"0x", std::nullopt},
        {"0x-1", std::nullopt}, {"0xg", std::nullopt}, {"0x7fffffff", 2147483647}, {"0x80000000", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(deserializeIntParam(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(intToText(-42), QStringLiteral("-42"));
    EXPECT_EQ(serializeParam(0), QStringLiteral("0"));
}

TEST(BoolText, isTrueOnlyForLowerCaseTrue) {
    EXPECT_EQ(serializeParam(true), QStringLiteral("true"));
    EXPECT_EQ(serializeParam(false), QStringLiteral("false"));
    EXPECT_TRUE(deserializeBoolParam(u"true"));
    for (const char *text : {"TRUE", "True", "1", "yes", "", " true"}) {
        EXPECT_FALSE(deserializeBoolParam(QString::fromLatin1(text))) << text;
    }
}

TEST(DateTimeText, isEpochMillisecondsReadBackAsLocalTime) {
    const QDateTime utc = QDateTime::fromString(QStringLiteral("2024-01-01T00:00:00.123Z"), Qt::ISODateWithMs);
    EXPECT_EQ(serializeParam(utc), QStringLiteral("1704067200123"));

    const auto back = deserializeParam<QDateTime>(QStringLiteral("1704067200123"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, utc);
    EXPECT_EQ(back->timeSpec(), Qt::LocalTime);

    // Before 1970 the count is rounded down.
    EXPECT_EQ(serializeParam(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), QStringLiteral("-1"));
    EXPECT_EQ(deserializeParam<QDateTime>(QStringLiteral("-1500"))->toMSecsSinceEpoch(), -1500);
}

TEST(DateTimeText, unreadableTextGivesNothingSilently) {
    test::LogCapture log;
    EXPECT_FALSE(deserializeParam<QDateTime>(QStringLiteral("2024-01-01")).has_value());
    EXPECT_FALSE(deserializeParam<QDateTime>(QStringLiteral("17.5")).has_value());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(deserializeParam<QDateTime>(std::nullopt).has_value());
}

TEST(DateTimeText, anInvalidTimeIsLeftOutWithTheSerializingMessage) {
    test::LogCapture log;
    EXPECT_FALSE(serializeParam(QDateTime()).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Error serializing parameter: ")));
}

TEST(ParamText, anUnreadableDoubleLogsWithoutQuotingTheText) {
    test::LogCapture log;
    EXPECT_FALSE(deserializeParam<double>(QStringLiteral("senha-secreta")).has_value());
    ASSERT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("senha-secreta")));
}

TEST(ParamText, badJsonLogsWithoutQuotingTheText) {
    test::LogCapture log;
    EXPECT_FALSE(deserializeParam<Json>(QStringLiteral("{\"senha\": segredo")).has_value());
    ASSERT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("segredo")));

    const auto json = deserializeParam<Json>(QStringLiteral("{\"a\":[1,2.0]}"));
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(serializeParam(*json), QStringLiteral("{\"a\":[1,2.0]}"));
}

TEST(ParamText, jsonThatCannotBeWrittenIsLeftOutWithTheSerializingMessage) {
    test::LogCapture log;
    const Json invalidUtf8 = Json{{"a", std::string("\xff")}};
    EXPECT_FALSE(serializeParam(invalidUtf8).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Error serializing parameter: ")));
}

TEST(ParamText, textsAndEnumsPassByName) {
    EXPECT_EQ(serializeParam(QStringLiteral("olá")), QStringLiteral("olá"));
    EXPECT_EQ(deserializeParam<QString>(QStringLiteral("olá")), QStringLiteral("olá"));
    EXPECT_EQ(serializeParam(schema::TipoVenda::balcao), QStringLiteral("balcao"));
    EXPECT_EQ(deserializeParam<schema::TipoVenda>(QStringLiteral("mesa")), schema::TipoVenda::mesa);
    EXPECT_FALSE(serializeParam(std::optional<int>()).has_value());
}

TEST(ParamText, aListIsTheJsonArrayOfTheElementsTexts) {
    EXPECT_EQ(serializeParamList(std::vector<double>{1, 2.5}), QStringLiteral("[\"1.0\",\"2.5\"]"));
    EXPECT_EQ(serializeParamList(std::vector<QDateTime>{QDateTime(), QDateTime::fromMSecsSinceEpoch(5)}),
              QStringLiteral("[\"5\"]"));   // an element without a text is left out
    EXPECT_EQ(serializeParamList(std::vector<QString>{}), QStringLiteral("[]"));
}

TEST(ParamText, aRecordIsItsSerializeTextAndReadsBack) {
    const DiscountStruct discount({.displayValue = 10.0, .value = 0.1, .tipoDesconto = QStringLiteral("porcentagem")});
    const auto text = serializeParam(discount);
    EXPECT_EQ(text, QStringLiteral(R"({"displayValue":"10.0","value":"0.1","tipoDesconto":"porcentagem"})"));
    EXPECT_EQ(deserializeParam<DiscountStruct>(text), discount);
    // JSON null reads as a record with every field null; other JSON gives nothing.
    EXPECT_EQ(deserializeParam<DiscountStruct>(QStringLiteral("null")), DiscountStruct());
    EXPECT_FALSE(deserializeParam<DiscountStruct>(QStringLiteral("[1]")).has_value());
}

} // namespace
} // namespace pdv
