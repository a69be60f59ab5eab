// A keyboard-wedge scanner's burst of keys against a person's typing: what becomes a code, what is thrown
// away, and which keys never count.
#include "app_kit/barcode_hid_input.h"
#include "shared/async/virtual_time.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace pdv::barcode_hid_input_test {
namespace {

QKeyEvent press(int key, const QString &text = {}, bool autoRepeat = false,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text, autoRepeat);
}

QKeyEvent digit(char c) { return press(Qt::Key_0 + (c - '0'), QString(QChar::fromLatin1(c))); }

class BarcodeHidInputTest : public ::testing::Test {
protected:
    /// Types the text as a scanner does, key after key without a pause, then the main keyboard's Enter.
    std::optional<QString> scan(const char *text) {
        for (const char *c = text; *c; ++c) EXPECT_EQ(input.processKeyEvent(digit(*c)), std::nullopt);
        return input.processKeyEvent(press(Qt::Key_Return, QStringLiteral("\r")));
    }

    VirtualTime time;
    bool editable = false;
    bool paused = false;
    BarcodeHidInput input{time, [this] { return paused; }, [this] { return editable; }};
};

TEST_F(BarcodeHidInputTest, aBurstEndedByEnterIsACodeAndShortOnesAreDropped) {
    EXPECT_EQ(scan("7891234567895"), QStringLiteral("7891234567895"));
    EXPECT_EQ(input.buffer(), QString());
    EXPECT_EQ(scan("1234"), QStringLiteral("1234"));
    EXPECT_EQ(scan("123"), std::nullopt);
    EXPECT_EQ(input.buffer(), QString());
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(BarcodeHidInputTest, aPauseBetweenKeysDiscardsWhatWasTyped) {
    for (const char c : {'1', '2', '3', '4', '5'}) {
        (void)input.processKeyEvent(digit(c));
        time.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(input.buffer(), QString());
    EXPECT_EQ(input.processKeyEvent(press(Qt::Key_Return, QStringLiteral("\r"))), std::nullopt);

    // Just inside the window the keys still add up.
    for (const char c : {'1', '2', '3', '4'}) {
        (void)input.processKeyEvent(digit(c));
        time.advance(std::chrono::milliseconds(79));
    }
    EXPECT_EQ(input.processKeyEvent(press(Qt::Key_Return, QStringLiteral("\r"))), QStringLiteral("1234"));
}

TEST_F(BarcodeHidInputTest, whatEachKeyAdds) {
    struct Case {
        const char *name;
        QKeyEvent event;
        const char *added;
    };
    Case cases[] = {
        {"keypad digit without text", press(Qt::Key_7, {}, false, Qt::KeypadModifier), "7"},
        {"main digit without text", press(Qt::Key_0), "0"},
        {"letter with text", press(Qt::Key_A, QStringLiteral("a")), "a"},
        {"keypad Enter", press(Qt::Key_Enter, QStringLiteral("\r"), false, Qt::KeypadModifier), ""},
        {"Tab", press(Qt::Key_Tab, QStringLiteral("\t")), ""},
        {"Shift alone", press(Qt::Key_Shift), ""},
        {"auto-repeat", press(Qt::Key_5, QStringLiteral("5"), true), ""},
        {"key release", QKeyEvent(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5")), ""},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        (void)input.processKeyEvent(c.event);
        EXPECT_EQ(input.buffer(), QString::fromLatin1(c.added));
        input.disposeBarcodeReader();
        (void)input.processKeyEvent(press(Qt::Key_Return, QStringLiteral("\r")));
    }
    // A letter makes a code that the scan use case later refuses for its form; here it is just a code.
    (void)input.processKeyEvent(press(Qt::Key_A, QStringLiteral("A")));
    EXPECT_EQ(scan("123"), QStringLiteral("A123"));
}

TEST_F(BarcodeHidInputTest, keysAreIgnoredWhileATextFieldHasTheFocusOrTheOwnerPauses) {
    editable = true;
    EXPECT_EQ(scan("78912345"), std::nullopt);
    EXPECT_EQ(input.buffer(), QString());
    editable = false;
    paused = true;
    EXPECT_EQ(scan("78912345"), std::nullopt);
    paused = false;
    EXPECT_EQ(scan("78912345"), QStringLiteral("78912345"));
}

TEST_F(BarcodeHidInputTest, disposingLeavesNoTimerBehind) {
    (void)input.processKeyEvent(digit('1'));
    EXPECT_EQ(time.pendingTimers(), 1u);
    input.disposeBarcodeReader();
    EXPECT_EQ(time.pendingTimers(), 0u);
}

} // namespace
} // namespace pdv::barcode_hid_input_test
