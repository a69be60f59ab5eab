/*
 * Checks how a drop-down turns option values into the texts on screen. The first cases build a
 * DropDownChoices straight from options and optional labels, while the last drives a DropDownState
 * through its setters and reads the selection back. Values are what gets selected and compared;
 * labels serve display and search only.
 */
#include "app_kit/app_drop_down_state.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

QStringList list(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *i : items) out << QString::fromUtf8(i);
    return out;
}

TEST(DropDownChoices, labelsByPositionElseTheOptionsOwnText) {
    // Two labels for three options: "3" sits at index 2, past the last label, so it shows its own
    // text.
    const DropDownChoices c{list({"1", "2", "3"}), list({"Um", "Dois"})};
    EXPECT_EQ(c.labelOf(QStringLiteral("1")), QStringLiteral("Um"));
    EXPECT_EQ(c.labelOf(QStringLiteral("2")), QStringLiteral("Dois"));
    EXPECT_EQ(c.labelOf(QStringLiteral("3")), QStringLiteral("3"));
    const DropDownChoices none{list({"a"}), std::nullopt};
    EXPECT_EQ(none.labelOf(QStringLiteral("a")), QStringLiteral("a"));
}

TEST(DropDownChoices, repeatedOptionKeepsItsLastLabel) {
    // "a" stands at positions 0 and 2, and the label at 2 replaces the one at 0.
    const DropDownChoices c{list({"a", "b", "a"}), list({"primeiro", "B", "último"})};
    EXPECT_EQ(c.labelOf(QStringLiteral("a")), QStringLiteral("último"));
}

TEST(DropDownChoices, valueThatIsNoOptionShowsTheHint) {
    const DropDownChoices c{list({"SP", "RJ"}), std::nullopt};
    EXPECT_EQ(c.currentValue(QStringLiteral("RJ")), QStringLiteral("RJ"));
    EXPECT_FALSE(c.currentValue(QStringLiteral("MG")).has_value());
    EXPECT_FALSE(c.currentValue(QVariant()).has_value());
    // The first entry decides: "MG" is no option, so the valid "SP" behind it does not count.
    EXPECT_FALSE(c.currentValueOfList(list({"MG", "SP"})).has_value());
    EXPECT_EQ(c.currentValueOfList(list({"SP", "MG"})), QStringLiteral("SP"));
}

TEST(DropDownChoices, multiSelectTextJoinsTheLabelsInOptionOrder) {
    const DropDownChoices c{list({"a", "b", "c"}), list({"A", "B", "C"})};
    // Selected as c, a, x, a, yet shown in option order: "x" is dropped and the repeated "a"
    // appears once.
    EXPECT_EQ(c.multiSelectText(list({"c", "a", "x", "a"})), QStringLiteral("A, C"));
    EXPECT_EQ(c.multiSelectText(std::nullopt), QString());
}

TEST(DropDownChoices, searchIgnoresCaseOfLabels) {
    const DropDownChoices c{list({"1", "2", "3"}), list({"São Paulo", "Rio de Janeiro", "SÃO JOSÉ"})};
    // Folding case must cover "ã" as well as ASCII letters, and the result holds option values,
    // not labels.
    EXPECT_EQ(c.matching(QStringLiteral("SÃO")), list({"1", "3"}));
    EXPECT_EQ(c.matching(QStringLiteral("rio")), list({"2"}));
    EXPECT_EQ(c.matching(QString()), list({"1", "2", "3"}));
}

TEST(DropDownState, singleAndMultipleSelectionTexts) {
    DropDownState s;
    s.setOptions(list({"a", "b"}));
    s.setOptionLabels(QVariant(list({"Alfa", "Beta"})));
    s.setValue(QStringLiteral("b"));
    EXPECT_TRUE(s.hasSelection());
    EXPECT_EQ(s.selectedText(), QStringLiteral("Beta"));
    // A value that is set but matches no option is not a selection.
    s.setValue(QStringLiteral("z"));
    EXPECT_FALSE(s.hasSelection());

    s.setIsMultiSelect(true);
    // In multi-select a null value means nothing is checked, not an error.
    s.setValue(QVariant());
    EXPECT_FALSE(s.hasSelection());
    EXPECT_FALSE(s.isChecked(QStringLiteral("a")));
    s.setValue(QVariant(list({"b", "a"})));
    EXPECT_TRUE(s.isChecked(QStringLiteral("a")));
    EXPECT_EQ(s.selectedText(), QStringLiteral("Alfa, Beta"));
}

} // namespace
} // namespace pdv
