/*
 * Checks the text forms of dates and money against literal strings. The date tests cover two UTC
 * formats, which differ in separator and in how they write years beyond four digits. The money
 * tests cover Brazilian notation with and without the currency symbol, and a variant that also
 * marks positive amounts. The expected texts fix the rounding as well, so changing how a double is
 * rounded shows up here.
 */
#include "shared/helpers/date_format.h"
#include "shared/helpers/format_money.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <limits>

namespace pdv {
namespace {

// Builds the moment directly in UTC, so the expected texts do not depend on the time zone of the
// machine.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Years are padded to four digits with the minus sign in front of the padding, so -5 becomes
// -0005, and longer years are written in full. An invalid QDateTime gives an empty string.
TEST(FormatDbDate, writesTheMomentInUtcWithPaddedFields) {
    struct Case {
        QDateTime moment;
        const char *text;
    };
    const Case cases[] = {
        {utc(2024, 1, 5, 8, 3, 9, 7), "2024-01-05 08:03:09.007Z"},
        {utc(999, 12, 31, 23, 59, 59, 999), "0999-12-31 23:59:59.999Z"},
        {utc(5, 2, 3, 0, 0, 0, 0), "0005-02-03 00:00:00.000Z"},
        {utc(12345, 6, 7, 1, 2, 3, 4), "12345-06-07 01:02:03.004Z"},
        {utc(-5, 2, 3, 0, 0, 0, 0), "-0005-02-03 00:00:00.000Z"},
        {utc(-1234, 2, 3, 0, 0, 0, 0), "-1234-02-03 00:00:00.000Z"},
        // 21:30 in São Paulo (UTC-3) is already the next day in UTC.
        {QDateTime(QDate(2024, 3, 10), QTime(21, 30), QTimeZone("America/Sao_Paulo")), "2024-03-11 00:30:00.000Z"},
        {QDateTime(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatDbDate(c.moment), QString::fromUtf8(c.text));
    }
}

// A year beyond four digits gets a sign and six digits, so 12345 becomes +012345, where
// formatDbDate writes it plainly. A missing date and an invalid one both give nullopt instead of a
// text.
TEST(FormatDateToPersist, writesIsoInUtcWithMilliseconds) {
    EXPECT_EQ(formatDateToPersist(utc(2024, 5, 1, 13, 45, 0, 250)), QStringLiteral("2024-05-01T13:45:00.250Z"));
    EXPECT_EQ(formatDateToPersist(utc(999, 1, 2, 3, 4, 5, 6)), QStringLiteral("0999-01-02T03:04:05.006Z"));
    EXPECT_EQ(formatDateToPersist(utc(12345, 1, 2, 3, 4, 5, 6)), QStringLiteral("+012345-01-02T03:04:05.006Z"));
    EXPECT_EQ(formatDateToPersist(utc(-12345, 1, 2, 3, 4, 5, 6)), QStringLiteral("-012345-01-02T03:04:05.006Z"));
    EXPECT_EQ(formatDateToPersist(utc(-999, 1, 2, 3, 4, 5, 6)), QStringLiteral("-0999-01-02T03:04:05.006Z"));
    EXPECT_EQ(formatDateToPersist(std::nullopt), std::nullopt);
    EXPECT_EQ(formatDateToPersist(QDateTime()), std::nullopt);
}

TEST(FormatDateToPersist, theSameMomentGivesTheSameTextInAnyZone) {
    const QDateTime moment = utc(2024, 5, 1, 13, 45, 0, 250);
    for (const char *zone : {"America/Sao_Paulo", "Asia/Tokyo", "America/Noronha", "UTC"}) {
        SCOPED_TRACE(zone);
        // toTimeZone changes the clock reading but not the moment: 13:45 UTC reads 22:45 in Tokyo.
        // The formatter has to convert back before writing.
        EXPECT_EQ(formatDateToPersist(moment.toTimeZone(QTimeZone(zone))), QStringLiteral("2024-05-01T13:45:00.250Z"));
    }
    // Covers whatever zone the machine running the test is set to.
    EXPECT_EQ(formatDateToPersist(moment.toLocalTime()), QStringLiteral("2024-05-01T13:45:00.250Z"));
}

// Rounding comes before grouping, so 999.999 turns into 1.000,00 with its separator. The minus
// sign goes before the currency symbol, and an amount that rounds to zero is written without it.
TEST(FormatMoney, writesBrazilianMoneyWithTwoDecimals) {
    struct Case {
        double value;
        bool cifrao;
        const char *text;
    };
    const Case cases[] = {
        {1234.5, false, "1.234,50"},
        {1234.5, true, "R$ 1.234,50"},
        {0, false, "0,00"},
        {0, true, "R$ 0,00"},
        {0.125, false, "0,13"},
        {2.675, false, "2,67"},   // the double is 2.67499...
        {999.999, false, "1.000,00"},
        {1234567.891, false, "1.234.567,89"},
        {-5, false, "-5,00"},
        {-1234.5, true, "-R$ 1.234,50"},
        {-0.004, false, "0,00"},
        {-0.004, true, "R$ 0,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatMoney(c.value, c.cifrao), QString::fromUtf8(c.text));
    }
}

// The sign follows the rounded amount, not the raw one: 0.004 rounds to 0,00 and gets none, while
// 0.005 rounds to 0,01 and gets a plus.
TEST(FormatMoney, theSignedFormWritesEverySignButOnNothing) {
    struct Case {
        double value;
        bool cifrao;
        const char *text;
    };
    const Case cases[] = {
        {100, false, "+100,00"},   {-250, false, "-250,00"}, {0, false, "0,00"},
        {-0.0, false, "0,00"},     {-0.004, false, "0,00"},  {0.004, false, "0,00"},
        {0.005, false, "+0,01"},   {1234.5, true, "+R$ 1.234,50"}, {-0.001, true, "R$ 0,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatMoneySigned(c.value, c.cifrao), QString::fromUtf8(c.text));
    }
}

// Only the absence of an exception is required here; the text produced for such values is left
// open.
TEST(FormatMoney, neverThrowsOnValuesThatAreNoAmount) {
    EXPECT_NO_THROW((void)formatMoney(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_NO_THROW((void)formatMoney(std::numeric_limits<double>::infinity(), true));
}

} // namespace
} // namespace pdv
