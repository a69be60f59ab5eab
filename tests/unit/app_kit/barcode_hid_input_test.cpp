// A keyboard-wedge scanner's burst of keys against a person's typing: what becomes a code, what is held back
// and handed on to the window in its order, what goes nowhere, and which keys never count.
#include "app_kit/barcode_hid_input.h"
#include "shared/async/virtual_time.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace pdv::barcode_hid_input_test {
namespace {

using namespace std::chrono_literals;

/// The window the keys are aimed at: what reaches it, as "p5" (press of the text 5) and "r5" (its release),
/// "pTab" and "pEnter" for the keys without a printable text.
class Janela final : public QWindow {
public:
    QStringList recebidas;

    bool event(QEvent *event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            QString nome = key->text();
            if (key->key() == Qt::Key_Tab) nome = QStringLiteral("Tab");
            if (key->key() == Qt::Key_Return) nome = QStringLiteral("Enter");
            recebidas << (event->type() == QEvent::KeyPress ? u'p' : u'r') + nome;
            return true;
        }
        return QWindow::event(event);
    }
};

class BarcodeHidInputTest : public ::testing::Test {
protected:
    /// The key as the platform delivers it, at the virtual time's moment.
    std::unique_ptr<QKeyEvent> key(QEvent::Type type, int code, const QString &text = {}, bool autoRepeat = false,
                                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto event = std::make_unique<QKeyEvent>(type, code, modifiers, text, autoRepeat);
        event->setTimestamp(static_cast<quint64>(time.now().toMSecsSinceEpoch()));
        return event;
    }
    /// A press and its release, as the window's filter sees them; what the reader took of the press.
    BarcodeHidInput::Reading click(int code, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        BarcodeHidInput::Reading reading = filter(*key(QEvent::KeyPress, code, text, false, modifiers));
        (void)filter(*key(QEvent::KeyRelease, code, text, false, modifiers));
        return reading;
    }
    BarcodeHidInput::Reading digit(char c) { return click(Qt::Key_0 + (c - '0'), QString(QChar::fromLatin1(c))); }
    BarcodeHidInput::Reading enter() { return click(Qt::Key_Return, QStringLiteral("\r")); }

    /// The event as the owner's filter passes it: the ones the reader does not take reach the window now.
    BarcodeHidInput::Reading filter(QKeyEvent &event) {
        BarcodeHidInput::Reading reading = input.read(&janela, &event);
        if (!reading.taken) janela.event(&event);
        return reading;
    }

    /// Types the text as a scanner does, key after key without a pause, then the main keyboard's Enter.
    std::optional<QString> scan(const char *text) {
        for (const char *c = text; *c; ++c) (void)digit(*c);
        return enter().code;
    }

    VirtualTime time;
    Janela janela;
    bool editable = false;
    bool paused = false;
    BarcodeHidInput input{time, [this] { return paused; }, [this] { return editable; },
                          BarcodeHidInput::UnderDialogs::read};
};

TEST_F(BarcodeHidInputTest, aBurstEndedByEnterIsACodeAndNoneOfItsKeysReachTheWindow) {
    for (const char c : {'7', '8', '9'}) EXPECT_TRUE(digit(c).taken);
    EXPECT_EQ(scan("1234567895"), QStringLiteral("7891234567895"));
    EXPECT_EQ(input.buffer(), QString());
    EXPECT_EQ(scan("1234"), QStringLiteral("1234"));
    time.advance(1s);
    EXPECT_TRUE(janela.recebidas.isEmpty()) << janela.recebidas.join(u' ').toStdString();
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(BarcodeHidInputTest, aShortBurstAndItsEnterReachTheWindowInTheirOrder) {
    EXPECT_EQ(scan("123"), std::nullopt);
    EXPECT_EQ(janela.recebidas, (QStringList{"p1", "r1", "p2", "r2", "p3", "r3", "pEnter", "rEnter"}));
    EXPECT_EQ(input.buffer(), QString());
    EXPECT_EQ(time.pendingTimers(), 0u);
}

// A person's keys come 80 ms or more apart: each reaches the window once the pause shows it was typed, and
// Enter after them presses what has the focus.
TEST_F(BarcodeHidInputTest, keysTypedAtAPersonsPaceReachTheWindowAndTheirEnterToo) {
    for (const char c : {'1', '0', '0', '0'}) {
        const qsizetype antes = janela.recebidas.size();
        EXPECT_TRUE(digit(c).taken);
        time.advance(79ms);
        EXPECT_EQ(janela.recebidas.size(), antes);
        time.advance(21ms);
        EXPECT_EQ(janela.recebidas.size(), antes + 2);
    }
    EXPECT_EQ(enter().code, std::nullopt);
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p1 r1 p0 r0 p0 r0 p0 r0 pEnter rEnter"));

    // Just inside the window the keys still add up, and nothing of them is seen.
    janela.recebidas.clear();
    for (const char c : {'1', '2', '3', '4'}) {
        (void)digit(c);
        time.advance(79ms);
    }
    EXPECT_EQ(enter().code, QStringLiteral("1234"));
    EXPECT_TRUE(janela.recebidas.isEmpty()) << janela.recebidas.join(u' ').toStdString();
}

// The event loop may be too busy for the timer to fire between two typed keys: the platform's times of the
// keys still tell a pause, and what came before it is handed on first.
TEST_F(BarcodeHidInputTest, thePlatformsKeyTimesTellAPauseTheTimerMissed) {
    (void)digit('1');
    (void)digit('2');
    time.setNow(time.now().addMSecs(150));
    (void)digit('3');
    (void)digit('4');
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p1 r1 p2 r2"));
    time.setNow(time.now().addMSecs(150));
    EXPECT_EQ(enter().code, std::nullopt);
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p1 r1 p2 r2 p3 r3 p4 r4 pEnter rEnter"));
}

TEST_F(BarcodeHidInputTest, aKeyThatIsNoPartOfACodeGoesOnAfterWhatWasHeld) {
    struct Case {
        const char *name;
        int code;
        const char *text;
        Qt::KeyboardModifiers modifiers;
        const char *seen;
    };
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, "\t", Qt::NoModifier, "p5 r5 p6 r6 pTab rTab"},
        {"keypad Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier, "p5 r5 p6 r6 p\r r\r"},
        {"Ctrl+C", Qt::Key_C, "\x03", Qt::ControlModifier, "p5 r5 p6 r6 p\x03 r\x03"},
        {"Alt+digit", Qt::Key_7, "7", Qt::AltModifier, "p5 r5 p6 r6 p7 r7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        janela.recebidas.clear();
        (void)digit('5');
        (void)digit('6');
        EXPECT_FALSE(click(c.code, QString::fromLatin1(c.text), c.modifiers).taken);
        EXPECT_EQ(janela.recebidas.join(u' '), QString::fromLatin1(c.seen));
        EXPECT_EQ(input.buffer(), QString());
    }
}

TEST_F(BarcodeHidInputTest, whatEachKeyAdds) {
    struct Case {
        const char *name;
        int code;
        const char *text;
        Qt::KeyboardModifiers modifiers;
        const char *added;
    };
    const Case cases[] = {
        {"keypad digit without text", Qt::Key_7, "", Qt::KeypadModifier, "7"},
        {"main digit without text", Qt::Key_0, "", Qt::NoModifier, "0"},
        {"letter with text", Qt::Key_A, "a", Qt::NoModifier, "a"},
        {"capital letter", Qt::Key_A, "A", Qt::ShiftModifier, "A"},
        {"keypad Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier, ""},
        {"Tab", Qt::Key_Tab, "\t", Qt::NoModifier, ""},
        {"Shift alone", Qt::Key_Shift, "", Qt::NoModifier, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        (void)click(c.code, QString::fromLatin1(c.text), c.modifiers);
        EXPECT_EQ(input.buffer(), QString::fromLatin1(c.added));
        time.advance(100ms);
    }
    // A letter makes a code that the scan use case later refuses for its form; here it is just a code.
    (void)click(Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
    EXPECT_EQ(scan("123"), QStringLiteral("A123"));

    // A held key repeating is a person's: what was held goes on, then the repeat.
    janela.recebidas.clear();
    (void)digit('5');
    EXPECT_FALSE(filter(*key(QEvent::KeyPress, Qt::Key_6, QStringLiteral("6"), true)).taken);
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p5 r5 p6"));
}

TEST_F(BarcodeHidInputTest, keysGoStraightOnWhileATextFieldHasTheFocusOrTheOwnerPauses) {
    editable = true;
    EXPECT_EQ(scan("78912345"), std::nullopt);
    EXPECT_EQ(janela.recebidas.size(), 18);
    EXPECT_EQ(input.buffer(), QString());
    editable = false;
    paused = true;
    EXPECT_EQ(scan("78912345"), std::nullopt);
    paused = false;
    EXPECT_EQ(scan("78912345"), QStringLiteral("78912345"));

    // Keys held when the field takes the focus go on before the next key.
    janela.recebidas.clear();
    (void)digit('9');
    editable = true;
    (void)digit('8');
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p9 r9 p8 r8"));
}

// The last key's release can come after the Enter that ends the code: it goes nowhere either, and a later
// press of that key is the person's again.
TEST_F(BarcodeHidInputTest, aReleaseThatComesAfterTheCodeGoesNowhere) {
    for (const char c : {'1', '2', '3'}) (void)digit(c);
    EXPECT_TRUE(filter(*key(QEvent::KeyPress, Qt::Key_5, QStringLiteral("5"))).taken);
    EXPECT_EQ(enter().code, QStringLiteral("1235"));
    EXPECT_TRUE(filter(*key(QEvent::KeyRelease, Qt::Key_5, QStringLiteral("5"))).taken);
    EXPECT_TRUE(janela.recebidas.isEmpty()) << janela.recebidas.join(u' ').toStdString();

    time.advance(1s);
    (void)digit('5');
    time.advance(100ms);
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p5 r5"));
}

// A tap after typing moves the focus elsewhere: what was typed lands first, where it was aimed.
TEST_F(BarcodeHidInputTest, aPressOfTheMouseHandsOnWhatWasTypedBeforeIt) {
    (void)digit('1');
    (void)digit('0');
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(input.read(&janela, &clique).taken);
    EXPECT_EQ(janela.recebidas.join(u' '), QStringLiteral("p1 r1 p0 r0"));
    EXPECT_EQ(input.buffer(), QString());
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(BarcodeHidInputTest, onlyKeysAimedAtAWindowCount) {
    QObject item;
    EXPECT_FALSE(input.read(&item, key(QEvent::KeyPress, Qt::Key_5, QStringLiteral("5")).get()).taken);
    QEvent other(QEvent::FocusIn);
    EXPECT_FALSE(input.read(&janela, &other).taken);
    EXPECT_EQ(input.buffer(), QString());
}

TEST_F(BarcodeHidInputTest, disposingDropsWhatIsHeldAndLeavesNoTimerBehind) {
    (void)digit('1');
    EXPECT_EQ(time.pendingTimers(), 1u);
    input.disposeBarcodeReader();
    EXPECT_EQ(time.pendingTimers(), 0u);
    time.advance(1s);
    EXPECT_TRUE(janela.recebidas.isEmpty());
}

} // namespace
} // namespace pdv::barcode_hid_input_test
