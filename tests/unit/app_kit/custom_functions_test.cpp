/*
 * Checks the helpers behind money entry, table colours, the white tint and date ranges, comparing
 * them with values worked out by hand. The money tests feed the formatted text of one key press
 * into the next, as that text is the whole state of the entry. The colour and date tests pass in a
 * VirtualTime set to a fixed moment, so results don't depend on the day the tests run.
 */
#include "app_kit/custom_functions.h"
#include "shared/async/virtual_time.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(MoneyEntry, typesCentsFromTheRight) {
    QString text = QStringLiteral("0,00");
    std::vector<QString> seen;
    for (const char *digit : {"1", "2", "3", "4"}) {
        // The digits are read as cents and the new one joins at the right: 0,12 with a 3 becomes
        // 0123, shown as 1,23.
        text = paymentOnDigitClick(text, QString::fromLatin1(digit)).formatted();
        seen.push_back(text);
    }
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("0,01"), QStringLiteral("0,12"), QStringLiteral("1,23"),
                                          QStringLiteral("12,34")}));
    const ValorDigitadoPagamentoStruct removed = paymentOnRemoveDigitClick(text);
    EXPECT_EQ(removed.formatted(), QStringLiteral("1,23"));
    EXPECT_DOUBLE_EQ(removed.value(), 1.23);
}

TEST(MoneyEntry, edgeCases) {
    struct Case {
        const char *current;
        const char *digit; // nullptr: delete key
        double value;
        const char *formatted;
    };
    // Symbols, points and blanks in the current text are dropped, so "R$ 1.23,4 5" is 12345 and a
    // 6 makes 123456 cents, or 1234,56. Results carry no thousands separator. A key that is no
    // digit adds nothing.
    const Case cases[] = {
        {"0,00", "0", 0, "0,00"},
        {"0,05", "0", 0.5, "0,50"},
        {"0,01", nullptr, 0, "0,00"},
        {"", nullptr, 0, "0,00"},
        {"R$ 1.23,4 5", "6", 1234.56, "1234,56"},
        {"999.999.999,99", "1", 99999999999.0 / 100, "999999999,99"}, // a 12th digit is ignored
        {"", "x", 0, "0,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        const ValorDigitadoPagamentoStruct result = c.digit ? paymentOnDigitClick(QString::fromUtf8(c.current), QString::fromLatin1(c.digit))
                                             : paymentOnRemoveDigitClick(QString::fromUtf8(c.current));
        EXPECT_DOUBLE_EQ(result.value(), c.value);
        EXPECT_EQ(result.formatted(), QString::fromLatin1(c.formatted));
    }
    EXPECT_EQ(moneyFormat2(1234), QStringLiteral("12.34"));
    EXPECT_EQ(moneyFormat2(std::nullopt), std::nullopt);
}

TEST(TableColour, greyThenAmberByElapsedMinutes) {
    const QDateTime opened(QDate(2026, 12, 14), QTime(20, 0));
    VirtualTime time(opened);
    struct Case {
        qint64 elapsedSeconds;
        QRgb expected;
    };
    // Grey holds up to 15 minutes and amber from 120, with a linear blend between. At 60 minutes
    // the share is 45/105, so red goes from 238 towards 230 and gives 235 (EB). Seconds are cut
    // off: 119:59 counts as 119 minutes, one step short of full amber. A negative time stays grey.
    const Case cases[] = {
        {-60, 0xFFEEEFF5},          {15 * 60, 0xFFEEEFF5}, {60 * 60, 0xFFEBD1A4},
        {119 * 60 + 59, 0xFFE6AB39}, {120 * 60, 0xFFE6AA37}, {5 * 3600, 0xFFE6AA37},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.elapsedSeconds);
        time.setNow(opened.addSecs(c.elapsedSeconds));
        EXPECT_EQ(getCorMesaPorTempo(opened, time).rgba(), c.expected);
    }
}

TEST(WhiteMask, tintsTowardsWhiteKeepingAlpha) {
    // Each channel moves 90% of the way to 255: 0x33 is 51, and 51 + 204 * 0.9 = 234.6, rounded to
    // 235 (EB).
    EXPECT_EQ(applyWhiteMask(QColor(0x00, 0x33, 0x66)).rgba(), 0xFFE6EBF0);
    EXPECT_EQ(applyWhiteMask(QColor(Qt::white)).rgba(), 0xFFFFFFFF);
    EXPECT_EQ(applyWhiteMask(QColor(Qt::black)).rgba(), 0xFFE6E6E6);
    EXPECT_EQ(applyWhiteMask(QColor(0x00, 0x33, 0x66, 0x80)).alpha(), 0x80);
}

TEST(DatePresets, coverWholeLocalDays) {
    const auto at = [](int y, int m, int d) { return VirtualTime(QDateTime(QDate(y, m, d), QTime(14, 30))); };
    const QTime lastMs(23, 59, 59, 999);

    const VirtualTime leap = at(2028, 2, 10);
    EXPECT_EQ(getCurrentMonth(leap).initialDate(), QDateTime(QDate(2028, 2, 1), QTime(0, 0)));
    EXPECT_EQ(getCurrentMonth(leap).finalDate(), QDateTime(QDate(2028, 2, 29), lastMs));
    EXPECT_EQ(getCurrentMonth(at(2026, 12, 14)).finalDate(), QDateTime(QDate(2026, 12, 31), lastMs));

    // Today is one of the seven days, so the range starts six days back: 3 August gives 28 July.
    EXPECT_EQ(getLast7Days(at(2026, 8, 3)).initialDate(), QDateTime(QDate(2026, 7, 28), QTime(0, 0)));
    EXPECT_EQ(getLast7Days(at(2027, 3, 3)).initialDate(), QDateTime(QDate(2027, 2, 25), QTime(0, 0)));

    const PeriodDateOutputStruct today = getToday(at(2026, 12, 14));
    EXPECT_EQ(today.initialDate(), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    EXPECT_EQ(today.finalDate(), QDateTime(QDate(2026, 12, 14), lastMs));
}

} // namespace
} // namespace pdv
