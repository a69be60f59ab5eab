/*
 * Checks the free helper functions that screens use for formatting numbers and dates, reading
 * JSON, shaping text, converting types, parsing colours and drawing random values. Most cases are
 * tables of input and expected text, so a new rule is usually one more row. Dates are measured
 * against a VirtualTime, which keeps the relative texts independent of the machine's clock.
 */
#include "app_kit/app_util.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(FormatNumber, writesTheScreensFormats) {
    const std::optional<QString> none;
    // For the decimal type a missing currency and an empty one differ: none gives "1.234,5" with
    // only the decimals needed, while an empty text gives "$5,00" with a dollar sign and two
    // decimals.
    struct Case {
        std::optional<double> value;
        FormatType type;
        std::optional<QString> currency;
        QString format;
        QString locale;
        QString expected;
    };
    // A missing value gives an empty text, whereas 0 is written out. An empty locale on a custom
    // format gives "1,234.50", with the separators the other way round from pt_BR. -0.001 rounds
    // to zero and must lose its minus sign too. Without a currency, decimal stops at three places:
    // 0.1234 becomes "0,123".
    const Case cases[] = {
        {std::nullopt, FormatType::custom, QStringLiteral("R$ "), QStringLiteral("#,##0.00"), QStringLiteral("pt_BR"), {}},
        {0.0, FormatType::custom, QStringLiteral("R$ "), QStringLiteral("#,##0.00"), QStringLiteral("pt_BR"), QStringLiteral("R$ 0,00")},
        {-1234.5, FormatType::custom, none, QStringLiteral("#,##0.00"), QStringLiteral("pt_BR"), QStringLiteral("-1.234,50")},
        {1234567.891, FormatType::custom, none, QStringLiteral("###,##0.00"), QStringLiteral("pt_BR"), QStringLiteral("1.234.567,89")},
        {1234.5, FormatType::custom, none, QStringLiteral("#,##0.00"), QString(), QStringLiteral("1,234.50")},
        {1234.5, FormatType::decimal, QStringLiteral(" "), {}, {}, QStringLiteral(" 1.234,50")},
        {1234.5, FormatType::decimal, none, {}, {}, QStringLiteral("1.234,5")},
        {1234.0, FormatType::decimal, none, {}, {}, QStringLiteral("1.234")},
        {0.1234, FormatType::decimal, none, {}, {}, QStringLiteral("0,123")},
        {5.0, FormatType::decimal, QString(), {}, {}, QStringLiteral("$5,00")},
        {-0.001, FormatType::custom, none, QStringLiteral("#,##0.00"), QStringLiteral("pt_BR"), QStringLiteral("0,00")},
    };
    for (const auto &c : cases) {
        // The rows have no name, so the expected text identifies the one that fails.
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(formatNumber(c.value, c.type, DecimalType::commaDecimal, c.currency, c.format, c.locale), c.expected);
    }
}

TEST(DateTimeFormat, relativeTextsAndPatterns) {
    VirtualTime time(QDateTime(QDate(2026, 12, 14), QTime(15, 30)));
    const QDateTime now = time.now();
    struct Case {
        qint64 offsetSeconds;
        const char *expected;
    };
    // Negative offsets lie in the past ("há"), positive ones ahead ("em"). Larger units drop the
    // remainder: 100 days are "3 meses" and 800 days "2 anos".
    const Case cases[] = {
        {-30, "há alguns segundos"},     {-60, "há cerca de um minuto"}, {-5 * 60, "há 5 minutos"},
        {-60 * 60, "há cerca de uma hora"}, {-3 * 3600, "há 3 horas"},  {-36 * 3600, "há um dia"},
        {-10 * 86400, "há 10 dias"},     {-45 * 86400, "há cerca de um mês"}, {-100 * 86400, "há 3 meses"},
        {-400 * 86400, "há cerca de um ano"}, {-800 * 86400, "há 2 anos"}, {10 * 60, "em 10 minutos"},
        {-150, "há 3 minutos"}, // 2.5 minutes rounds half away from zero
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(dateTimeFormat(QStringLiteral("relative"), now.addSecs(c.offsetSeconds), QStringLiteral("pt"), time),
                  QString::fromUtf8(c.expected));
    }
    // Day, month, hour and minute all have one digit, so each pattern shows whether it pads: "Hm"
    // writes 09:05, but "H:mm" writes 9:05. A single "y" still writes the full year.
    const QDateTime moment(QDate(2026, 3, 7), QTime(9, 5));
    EXPECT_EQ(dateTimeFormat(QStringLiteral("Hm"), moment, QStringLiteral("pt"), time), QStringLiteral("09:05"));
    EXPECT_EQ(dateTimeFormat(QStringLiteral("d/M/y"), moment, QStringLiteral("pt"), time), QStringLiteral("7/3/2026"));
    EXPECT_EQ(dateTimeFormat(QStringLiteral("dd/MM/y HH:mm"), moment, QStringLiteral("pt"), time),
              QStringLiteral("07/03/2026 09:05"));
    EXPECT_EQ(dateTimeFormat(QStringLiteral("d/M H:mm"), moment, QStringLiteral("pt"), time), QStringLiteral("7/3 9:05"));
    EXPECT_EQ(dateTimeFormat(QStringLiteral("Hm"), std::nullopt, QStringLiteral("pt"), time), QString());
}

TEST(GetJsonField, readsTheIconNamesAndMatchesAsLists) {
    const Json icons = Json::parse(R"([{"name":"home"},{"name":"cart"},{"other":1}])");
    // The element without a name is skipped and leaves no null in its place.
    EXPECT_EQ(getJsonField(icons, QStringLiteral("$[*].name")), Json::parse(R"(["home","cart"])"));
    // Even a single match is wrapped in a list, while the match below is already a list and is
    // returned as it is.
    EXPECT_EQ(getJsonField(icons, QStringLiteral("$[0].name")), Json::parse(R"(["home"])"));
    EXPECT_EQ(getJsonField(Json::parse(R"({"a":[1,2]})"), QStringLiteral("$.a")), Json::parse("[1,2]"));
    // A path that finds nothing gives no value; a path without the leading "$" is an error and
    // throws.
    EXPECT_EQ(getJsonField(icons, QStringLiteral("$[5].name")), std::nullopt);
    EXPECT_THROW((void)getJsonField(icons, QStringLiteral("name")), std::invalid_argument);
}

TEST(TextHelpers, capitalizeOverflowDefaultsAndNulls) {
    // The double space must survive, so words cannot be split and joined again with single spaces.
    EXPECT_EQ(toCapitalization(QStringLiteral("padaria  são joão"), TextCapitalization::words),
              QStringLiteral("Padaria  São João"));
    EXPECT_EQ(toCapitalization(QStringLiteral("olá mundo"), TextCapitalization::sentences), QStringLiteral("Olá mundo"));
    EXPECT_EQ(toCapitalization(QStringLiteral("ação"), TextCapitalization::characters), QStringLiteral("AÇÃO"));
    // The limit covers the text without its suffix: eight characters are cut to seven and "…" is
    // added, eight in all. Exactly seven stay untouched.
    EXPECT_EQ(maybeHandleOverflow(QStringLiteral("12345678"), 7, QStringLiteral("…")), QStringLiteral("1234567…"));
    EXPECT_EQ(maybeHandleOverflow(QStringLiteral("1234567"), 7, QStringLiteral("…")), QStringLiteral("1234567"));
    EXPECT_EQ(valueOrDefault(QString(), QStringLiteral("Indisponível")), QStringLiteral("Indisponível"));
    EXPECT_EQ(valueOrDefault(QStringLiteral("Caixa"), QStringLiteral("Indisponível")), QStringLiteral("Caixa"));
    EXPECT_EQ(withoutNulls(Json::parse(R"([1,null,2])")), Json::parse("[1,2]"));
    // Compared as text, so the order of the remaining keys counts as well.
    EXPECT_EQ(withoutNulls(Json::parse(R"({"b":1,"a":null,"c":2})")).dump(), R"({"b":1,"c":2})");
}

TEST(CastToType, convertsNumbersAndRefusesOtherKinds) {
    EXPECT_EQ(castToType<int>(Json(2.0)), 2);
    EXPECT_EQ(castToType<int>(Json(7)), 7);
    EXPECT_EQ(castToType<int>(Json::parse(R"({"id": 3.0})").at("id")), 3);
    EXPECT_EQ(castToType<double>(Json(2)), 2.0);
    EXPECT_EQ(castToType<QString>(Json("abc")), QStringLiteral("abc"));
    // JSON null means no value and does not throw, unlike the wrong kinds below.
    EXPECT_FALSE(castToType<int>(Json(nullptr)).has_value());
    // In turn a fraction, a text, a bool, and two numbers beyond int's 2147483647. Converting a
    // double as large as 1e300 to int is undefined in C++, so the range has to be checked before
    // the cast.
    const Json refused[] = {Json(2.5), Json("3"), Json(true), Json(5'000'000'000LL), Json(1e300)};
    for (const Json &value : refused) {
        EXPECT_THROW((void)castToType<int>(value), std::invalid_argument) << value.dump();
    }
    EXPECT_THROW((void)castToType<QString>(Json(1)), std::invalid_argument);
}

TEST(ColorFromCssString, readsCssTextOrGivesTheDefault) {
    const QColor fallback(0xEE, 0xEE, 0xF5);
    // CSS writes alpha last and QRgb holds it first, so the 80 at the end of the text moves to the
    // front of the number.
    EXPECT_EQ(colorFromCssString(QStringLiteral("#00336680"), fallback).rgba(), 0x80003366u);
    EXPECT_EQ(colorFromCssString(QStringLiteral("rgb(255, 0, 0)"), fallback), QColor(255, 0, 0));
    // Empty, five digits, a word that is no CSS colour, and letters that are not hexadecimal: each
    // gives the default instead of an error.
    for (const char *text : {"", "#12345", "azul", "#GGGGGG"}) {
        EXPECT_EQ(colorFromCssString(QString::fromLatin1(text), fallback), fallback) << text;
    }
}

TEST(Random, staysInRangeAndUsesLowerCaseLetters) {
    // Both bounds are inclusive. Repeated because a single draw could land in range by luck.
    for (int i = 0; i < 200; ++i) {
        const int n = randomInteger(3, 5);
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 5);
    }
    EXPECT_EQ(randomString(0, 0), QString());
    // Equal bounds fix the length, so the size can be checked exactly.
    const QString text = randomString(10, 10);
    EXPECT_EQ(text.size(), 10);
    for (const QChar c : text) EXPECT_TRUE(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace
} // namespace pdv
