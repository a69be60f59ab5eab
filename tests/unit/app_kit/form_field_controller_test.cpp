/*
 * Checks that a form field controller signals a change of value, and that its list variant adds or
 * removes an entry by toggling. A QSignalSpy attached after construction counts the signals, so
 * the starting value isn't among them.
 */
#include "app_kit/form_field_controller.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(FormFieldController, notifiesOnEveryChangeOnly) {
    FormFieldController c(QStringLiteral("a"), nullptr);
    EXPECT_EQ(c.initialValue(), QStringLiteral("a"));
    QSignalSpy spy(&c, &FormFieldController::valueChanged);
    c.setValue(QStringLiteral("a"));
    c.setValue(QStringLiteral("b"));
    c.setValue(QVariant());
    c.setValue(QVariant());
    // Of the four calls, a to b and b to null are changes; setting a again and null again are not.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(c.value().isNull());
    EXPECT_EQ(c.initialValue(), QStringLiteral("a"));
}

TEST(FormListFieldController, toggleStartsAListWhenThereIsNone) {
    FormListFieldController c(std::nullopt, nullptr);
    QSignalSpy spy(&c, &FormFieldController::valueChanged);
    // With no list yet, the first toggle has to create one before it can add the entry.
    c.toggle(QStringLiteral("x"));
    EXPECT_EQ(c.list(), QStringList{QStringLiteral("x")});
    c.toggle(QStringLiteral("y"));
    c.toggle(QStringLiteral("x"));
    EXPECT_EQ(c.list(), QStringList{QStringLiteral("y")});
    EXPECT_EQ(spy.count(), 3);
}

TEST(FormListFieldController, toggleRemovesTheFirstOccurrenceAndAlwaysNotifies) {
    FormListFieldController c(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}, nullptr);
    QSignalSpy spy(&c, &FormFieldController::valueChanged);
    c.toggle(QStringLiteral("a"));
    // One toggle takes out one copy, so a value held twice is still in the list afterwards.
    EXPECT_EQ(c.list(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace pdv
