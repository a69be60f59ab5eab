/*
 * Checks that the controller applies its capitalisation inside setText, so text() already holds
 * the adjusted text, and that textChanged follows the kept text, not the typed one.
 */
#include "app_kit/text_field_controller.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// One row of the table: typed goes into setText, kept is what text() must return, and why labels a
// failure.
struct CapitalizedCase {
    const char *why;
    QString typed;
    QString kept;
};

TEST(TextFieldController, sentencesUpperCaseOnlyTheFirstUtf16Unit) {
    const CapitalizedCase cases[] = {
        {"a small first letter", QStringLiteral("cabeçalho da loja"), QStringLiteral("Cabeçalho da loja")},
        {"an accented first letter", QStringLiteral("ética"), QStringLiteral("Ética")},
        {"a leading blank stays", QStringLiteral(" rodapé"), QStringLiteral(" rodapé")},
        {"a leading digit stays", QStringLiteral("10%"), QStringLiteral("10%")},
        {"the rest is left as typed", QStringLiteral("aBC def"), QStringLiteral("ABC def")},
        {"empty stays empty", QString(), QString()},
        // Upper-casing never lengthens the text, so the cursor stays where the edit left it.
        {"a letter without a one-unit capital", QStringLiteral("ßa"), QStringLiteral("ßa")},
        {"a surrogate pair is left alone", QStringLiteral("\U0001D4B6b"), QStringLiteral("\U0001D4B6b")},
    };
    for (const CapitalizedCase &c : cases) {
        SCOPED_TRACE(c.why);
        TextFieldController controller(TextCapitalization::sentences);
        controller.setText(c.typed);
        EXPECT_EQ(controller.text(), c.kept);
        // Sizes count UTF-16 units. A full upper-casing would turn "ßa" into "SSA", three units
        // instead of two.
        EXPECT_EQ(controller.text().size(), c.typed.size());
    }
}

TEST(TextFieldController, notifiesOnlyWhenTheKeptTextChanges) {
    TextFieldController controller(TextCapitalization::sentences);
    QSignalSpy spy(&controller, &TextFieldController::textChanged);
    controller.setText(QStringLiteral("mesa"));
    controller.setText(QStringLiteral("Mesa"));   // the same text once capitalised
    controller.setText(QStringLiteral("mesa 2"));
    // "mesa" is kept as "Mesa" and signals once, "Mesa" equals the kept text and stays silent,
    // "mesa 2" signals again: two in all.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(controller.text(), QStringLiteral("Mesa 2"));

    // Built without an argument, the controller leaves the small first letter alone.
    TextFieldController plain;
    plain.setText(QStringLiteral("mesa"));
    EXPECT_EQ(plain.text(), QStringLiteral("mesa"));
}

} // namespace
} // namespace pdv
