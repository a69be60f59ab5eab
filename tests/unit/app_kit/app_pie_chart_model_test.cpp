/*
 * Checks the path from a loosely typed list of values to the sections of a pie chart. pieData
 * turns the list into numbers, the model makes each number a section with a share of the circle,
 * and formatPieLabel's rounding shows in the percent titles. Colours, radii and borders are set
 * before the values here, and the sections are read back after each setValues.
 */
#include "app_kit/app_pie_chart_model.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace pdv {
namespace {

QStringList titles(const AppPieChartModel &m) {
    QStringList out;
    for (const PieSection &s : m.sections()) out << s.title;
    return out;
}

// The first element picks the reading for the whole list. An unreadable text counts as 0 when it
// comes later, but in first place it empties the result; a leading bool does the same, even with a
// number behind it.
TEST(PieData, decidedByTheFirstElementsType) {
    // Date-times count as milliseconds since the epoch, so 1500 plus 500 ms is expected as 2000.
    const QDateTime epochPlus = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    const struct {
        const char *name;
        QVariantList values;
        QList<double> expected;
    } cases[] = {
        {"empty", {}, {}},
        {"doubles", {50.0, 25.0, 25.0}, {50, 25, 25}},
        {"integers", {1, 3}, {1, 3}},
        {"texts, a letter is 0", {QStringLiteral("1.5"), QStringLiteral("x")}, {1.5, 0}},
        {"integer texts", {QStringLiteral("2"), QStringLiteral("3")}, {2, 3}},
        {"date-times", {epochPlus, epochPlus.addMSecs(500)}, {1500, 2000}},
        {"date-time texts", {QStringLiteral("1970-01-01T00:00:02Z"), QStringLiteral("nada")}, {2000, 0}},
        {"unreadable first text", {QStringLiteral("x"), QStringLiteral("1")}, {}},
        {"other type", {QVariant(true), 1}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pieData(c.values), c.expected);
    }
}

// Leading zeros are not significant (0.01234 gives "0.012"), a rounded 9.96 loses its decimals
// ("10"), and 100 keeps all its digits.
TEST(PieLabel, twoSignificantDigits) {
    const struct {
        double value;
        const char *text;
    } cases[] = {{50, "50"}, {33.333, "33"}, {6.667, "6.7"}, {100, "100"}, {9.96, "10"},
                 {0.05, "0.05"}, {0.01234, "0.012"}, {0, "0"}, {66.666, "67"}};
    for (const auto &c : cases) EXPECT_EQ(formatPieLabel(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(AppPieChartModel, sectionsTitledInPercent) {
    AppPieChartModel m;
    m.setColors({QColor(Qt::red), QColor(Qt::blue)});
    m.setRadius({100.0});
    m.setBorderColors({QColor(Qt::transparent)});

    m.setValues({50.0, 25.0, 25.0});
    EXPECT_EQ(titles(m), (QStringList{QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("25%")}));
    // Asserted rather than expected, because the lines below index into the sections.
    ASSERT_EQ(m.sectionCount(), 3);
    EXPECT_EQ(m.sections()[2].color, QColor(Qt::red));   // two colours, third section wraps round
    EXPECT_EQ(m.sections()[2].radius, 100.0);
    // 50 of 100 takes 180 degrees, so the second section starts there; 25 of 100 sweeps 90.
    EXPECT_DOUBLE_EQ(m.sections()[1].startAngle, 180.0);
    EXPECT_DOUBLE_EQ(m.sections()[2].sweepAngle, 90.0);

    m.setValues({1, 3});
    EXPECT_EQ(titles(m), (QStringList{QStringLiteral("25%"), QStringLiteral("75%")}));

    // "x" counts as 0, which leaves 1.5 as the whole sum.
    m.setValues({QStringLiteral("1.5"), QStringLiteral("x")});
    EXPECT_EQ(titles(m), (QStringList{QStringLiteral("100%"), QStringLiteral("0%")}));

    m.setValues({1.0, 2.0});
    EXPECT_EQ(titles(m), (QStringList{QStringLiteral("33%"), QStringLiteral("67%")}));
}

TEST(AppPieChartModel, perSectionRadiusAndNoTitlesForAZeroSum) {
    AppPieChartModel m;
    m.setColors({QColor(Qt::red)});
    m.setRadius({80.0, 90.0});
    m.setBorderColors({QColor(Qt::black), QColor(Qt::white)});
    // A sum of 0 gives no shares to write: both sections stay, with their radius and border, but
    // their titles are empty.
    m.setValues({0.0, 0.0});
    ASSERT_EQ(m.sectionCount(), 2);
    EXPECT_EQ(m.sections()[1].radius, 90.0);
    EXPECT_EQ(m.sections()[1].borderColor, QColor(Qt::white));
    EXPECT_EQ(titles(m), (QStringList{QString(), QString()}));

    m.setValues({});
    EXPECT_EQ(m.sectionCount(), 0);
}

} // namespace
} // namespace pdv
