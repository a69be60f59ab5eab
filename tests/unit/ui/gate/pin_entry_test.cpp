// The PIN field's state: when completion comes, what typing takes, and the keys' highlight.
#include "shared/async/virtual_time.h"
#include "ui/gate/pin_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace pdv {
namespace {

using namespace std::chrono_literals;

struct PinEntryStep {
    std::chrono::milliseconds after;   // since the previous step
    const char *keys;                  // keypad digits; "<" is a Backspace
};

// An empty `completions` means the signal must not fire at all.
struct PinCompletionCase {
    const char *name;
    std::vector<PinEntryStep> steps;
    std::vector<std::pair<qint64, QString>> completions;   // ms since the first step, text then
};

// A fifth digit does not cancel the completion already under way: with changes at 0 and 100 ms,
// both 300 and 400 fire, and both see "12345". Dropping below four does cancel it: in the erased
// and retyped case the field holds "1239" from 200 ms, yet nothing fires at 300, just at 500.
TEST(PinEntry, completionComes300msAfterEachChangeThatLeavesFourOrMore) {
    const std::vector<PinCompletionCase> cases = {
        {"quatro dígitos", {{0ms, "1234"}}, {{300, "1234"}}},
        {"três dígitos", {{0ms, "123"}}, {}},
        {"quinto dígito antes da conclusão", {{0ms, "1234"}, {100ms, "5"}}, {{300, "12345"}, {400, "12345"}}},
        {"quinto dígito depois da conclusão", {{0ms, "1234"}, {500ms, "5"}}, {{300, "1234"}, {800, "12345"}}},
        {"apagado antes da conclusão", {{0ms, "1234"}, {100ms, "<"}}, {}},
        {"apagado e refeito", {{0ms, "1234"}, {100ms, "<"}, {100ms, "9"}}, {{500, "1239"}}},
    };
    for (const PinCompletionCase &c : cases) {
        VirtualTime time;
        PinEntry entry(time);
        const qint64 start = time.now().toMSecsSinceEpoch();
        std::vector<std::pair<qint64, QString>> seen;
        QObject::connect(&entry, &PinEntry::completed, [&] {
            // The text is read when the signal fires, not when the change was made, which is why
            // the first of two completions can already carry the fifth digit.
            seen.emplace_back(time.now().toMSecsSinceEpoch() - start, entry.text());
        });
        for (const PinEntryStep &step : c.steps) {
            time.advance(step.after);
            for (const char k : std::string(step.keys)) {
                if (k == '<') entry.backspace();
                else entry.append(QString(QLatin1Char(k)));
            }
        }
        // Long enough for the latest completion in the table, at 800 ms, and for an unwanted extra
        // one to show up.
        time.advance(2s);
        EXPECT_EQ(seen, c.completions) << c.name;
    }
}

TEST(PinEntry, theFieldGivesUpTheFocusAtCompletion) {
    VirtualTime time;
    PinEntry entry(time);
    int releases = 0;
    QObject::connect(&entry, &PinEntry::focusReleased, [&] { ++releases; });
    entry.setFocused(true);
    // Typed in one call, so the field changes once and a single completion is due at 300 ms.
    entry.type(QStringLiteral("4321"));
    time.advance(299ms);
    EXPECT_TRUE(entry.focused());
    EXPECT_EQ(releases, 0);
    time.advance(1ms);
    EXPECT_FALSE(entry.focused());
    EXPECT_EQ(releases, 1);
}

// `type` drops what is not a digit and stops at four: "123" plus "456" gives "1234". `append` also
// refuses "x" but goes past four. Once the keypad has made five, `type` adds nothing and does not
// cut the text back either.
TEST(PinEntry, typingTakesDigitsUpToFourWhileTheKeypadIsNotCapped) {
    VirtualTime time;
    PinEntry entry(time);
    entry.type(QStringLiteral("1a2 3"));
    EXPECT_EQ(entry.text(), QStringLiteral("123"));
    entry.type(QStringLiteral("456"));
    EXPECT_EQ(entry.text(), QStringLiteral("1234"));
    entry.append(QStringLiteral("7"));
    entry.append(QStringLiteral("x"));
    EXPECT_EQ(entry.text(), QStringLiteral("12347"));
    entry.type(QStringLiteral("8"));
    EXPECT_EQ(entry.text(), QStringLiteral("12347"));
    entry.backspace();
    entry.backspace();
    EXPECT_EQ(entry.text(), QStringLiteral("123"));
}

TEST(PinEntry, theHighlightStays60msAfterTheFingerLiftsAndGoesAtOnceOnCancel) {
    VirtualTime time;
    PinEntry entry(time);
    entry.pressKey(QStringLiteral("5"));
    entry.releaseKey();
    time.advance(59ms);
    EXPECT_EQ(entry.pressedKey(), QStringLiteral("5"));
    time.advance(1ms);
    EXPECT_EQ(entry.pressedKey(), QString());

    // A second key pressed within the 60 ms keeps its highlight while the finger stays on it.
    entry.pressKey(QStringLiteral("5"));
    entry.releaseKey();
    time.advance(30ms);
    // The first key's highlight was due to go 30 ms from here. The new press has to call that off,
    // or "6" would lose its highlight under the finger.
    entry.pressKey(QStringLiteral("6"));
    time.advance(100ms);
    EXPECT_EQ(entry.pressedKey(), QStringLiteral("6"));

    entry.cancelKey();
    EXPECT_EQ(entry.pressedKey(), QString());
}

// Both timers are pending when the entry is destroyed: the completion, from reaching four digits,
// and the highlight, from the lifted key. `time` is declared outside the block so it can be asked
// afterwards.
TEST(PinEntry, aFieldThatGoesLeavesNoTimerBehind) {
    VirtualTime time;
    {
        auto entry = std::make_unique<PinEntry>(time);
        entry->append(QStringLiteral("1"));
        entry->type(QStringLiteral("234"));
        entry->pressKey(QStringLiteral("4"));
        entry->releaseKey();
    }
    EXPECT_EQ(time.pendingTimers(), 0U);
}

} // namespace
} // namespace pdv
