/*
 * Pins down two input helpers with tables of values. keypadKeyFor turns a key event, together with
 * the optional keys the keypad has, into one action and perhaps a digit. ResponsiveLayoutContext
 * answers layout questions from a width and a height alone, and is tested right at its limits.
 */
#include "ui/input/desktop_keypad.h"
#include "ui/input/responsive_layout.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// hasDecimal and hasCancel say which optional keys the keypad offers; digit stays empty for every
// action except Digit.
struct KeyCase {
    const char *name;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool hasDecimal;
    bool hasCancel;
    KeypadAction action;
    const char *digit;
};

TEST(DesktopKeypad, mapsKeysToTheKeypadsActions) {
    // The keypad modifier makes no difference to digits, Enter or the decimal key. Releases map to
    // None, since otherwise one stroke would count twice. Comma and Escape also give None when the
    // keypad lacks the matching key.
    const KeyCase cases[] = {
        {"main-row digit", QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, true, false, KeypadAction::Digit, "7"},
        {"pad digit", QEvent::KeyPress, Qt::Key_0, Qt::KeypadModifier, true, false, KeypadAction::Digit, "0"},
        {"release types nothing", QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, true, true, KeypadAction::None, ""},
        {"backspace", QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, false, false, KeypadAction::Backspace, ""},
        {"enter", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, false, false, KeypadAction::Confirm, ""},
        {"pad enter", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, false, false, KeypadAction::Confirm, ""},
        {"comma", QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, true, false, KeypadAction::Decimal, ""},
        {"period", QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, true, false, KeypadAction::Decimal, ""},
        {"pad decimal", QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, true, false, KeypadAction::Decimal, ""},
        {"comma without decimal key", QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, false, true, KeypadAction::None, ""},
        {"escape cancels", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, false, true, KeypadAction::Cancel, ""},
        {"escape without cancel", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, true, false, KeypadAction::None, ""},
        {"letter", QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, true, true, KeypadAction::None, ""},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const KeypadKey key = keypadKeyFor(c.type, c.key, c.modifiers, c.hasDecimal, c.hasCancel);
        EXPECT_EQ(key.action, c.action);
        // Compared in every row, so an action other than Digit must not leave a digit behind.
        EXPECT_EQ(key.digit, QString::fromLatin1(c.digit));
    }
}

TEST(ResponsiveLayout, answersTheLayoutQuestionsAtTheirEdges) {
    // Wide starts at exactly 767, and 766.9 is not rounded up. A square counts as not landscape.
    // The combined layout needs both conditions: 767 × 900 is wide but upright, 700 × 500 is
    // landscape but narrow. The extra parentheses keep the macro from splitting its argument at
    // the commas inside the braces.
    EXPECT_TRUE((ResponsiveLayoutContext{{767, 900}}).isWideScreen());
    EXPECT_FALSE((ResponsiveLayoutContext{{766.9, 900}}).isWideScreen());
    EXPECT_FALSE((ResponsiveLayoutContext{{800, 800}}).isLandscapeOrientation());
    EXPECT_FALSE((ResponsiveLayoutContext{{767, 900}}).useWideLandscapeLayout());
    EXPECT_TRUE((ResponsiveLayoutContext{{1280, 800}}).useWideLandscapeLayout());
    EXPECT_FALSE((ResponsiveLayoutContext{{700, 500}}).useWideLandscapeLayout());
}

} // namespace
} // namespace pdv
