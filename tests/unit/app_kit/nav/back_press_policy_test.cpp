/*
 * Checks the rule that closes the app after five back presses in quick succession, and the choice
 * of supported locale. The policy gets a clock, a function that shows a notice and a coroutine
 * that exits; the fixture records the notices and counts the exits instead of showing or closing
 * anything. The last notice tells how far the count has got.
 */
#include "app_kit/internationalization.h"
#include "app_kit/nav/back_press_policy.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

class BackPressTest : public ::testing::Test {
protected:
    // Policies made here share the clock, the notice list and the exit count, but keep their own
    // press counts.
    BackPressPolicy makePolicy() {
        return BackPressPolicy(
            time, [this](const BackPressNotice &notice) { notices.push_back(notice); },
            [this]() -> QCoro::Task<> {
                ++exits;
                co_return;
            });
    }
    QStringList messages() const {
        QStringList out;
        for (const BackPressNotice &n : notices) out << n.message;
        return out;
    }

    VirtualTime time;
    std::vector<BackPressNotice> notices;
    int exits = 0;
};

TEST_F(BackPressTest, fivePressesInQuickSuccessionCloseTheApp) {
    BackPressPolicy policy = makePolicy();
    for (int i = 0; i < 5; ++i) {
        // The limit applies between neighbouring presses, not from the first one: four gaps of
        // 1900 ms add up to 7.6 s and the app still closes.
        if (i > 0) time.advance(1900ms);
        test::runTask(policy.pressAsync());
    }
    // Four notices for five presses: the fifth exits without one. The last notice also needs the
    // singular "vez".
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Pressione mais 4 vezes para sair"),
                                       QStringLiteral("Pressione mais 3 vezes para sair"),
                                       QStringLiteral("Pressione mais 2 vezes para sair"),
                                       QStringLiteral("Pressione mais 1 vez para sair")}));
    EXPECT_EQ(exits, 1);
    ASSERT_FALSE(notices.empty());
    const BackPressNotice &sheet = notices.front();
    EXPECT_EQ(sheet.title, QStringLiteral("Atenção"));
    EXPECT_EQ(sheet.kind, schema::TiposDeNotificacao::info);
    EXPECT_EQ(sheet.duration, 600ms);
    EXPECT_EQ(sheet.height, 120.0);
}

TEST_F(BackPressTest, aPauseOfMoreThanTwoSecondsStartsAgain) {
    BackPressPolicy policy = makePolicy();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) time.advance(1000ms);
        test::runTask(policy.pressAsync());
    }
    time.advance(3000ms);
    // This would have been the fifth press, but the 3 s gap makes it the first of a new series, so
    // four remain and nothing exits.
    test::runTask(policy.pressAsync());
    EXPECT_EQ(messages().last(), QStringLiteral("Pressione mais 4 vezes para sair"));

    // Exactly 2 s still counts; 1 ms more does not.
    time.advance(2000ms);
    test::runTask(policy.pressAsync());
    EXPECT_EQ(messages().last(), QStringLiteral("Pressione mais 3 vezes para sair"));
    time.advance(2001ms);
    test::runTask(policy.pressAsync());
    EXPECT_EQ(messages().last(), QStringLiteral("Pressione mais 4 vezes para sair"));
    EXPECT_EQ(exits, 0);
}

TEST_F(BackPressTest, eachPageCountsItsOwnPresses) {
    BackPressPolicy first = makePolicy();
    for (int i = 0; i < 3; ++i) test::runTask(first.pressAsync());
    // No time has passed since the first policy's third press, so a shared count would announce
    // one press left instead of four.
    BackPressPolicy replacement = makePolicy();
    test::runTask(replacement.pressAsync());
    EXPECT_EQ(messages().last(), QStringLiteral("Pressione mais 4 vezes para sair"));
    EXPECT_EQ(first.count(), 3);
}

TEST(FFLocalizations, onlyPortugueseWithoutACountry) {
    EXPECT_TRUE(FFLocalizations::isSupportedLocale(QStringLiteral("pt")));
    // A country code makes the locale unsupported even when the language is right.
    EXPECT_FALSE(FFLocalizations::isSupportedLocale(QStringLiteral("pt"), QStringLiteral("BR")));
    EXPECT_FALSE(FFLocalizations::isSupportedLocale(QStringLiteral("en")));
    EXPECT_EQ(FFLocalizations().languageCode(), QStringLiteral("pt"));
    EXPECT_EQ(FFLocalizations().languageShortCode(), QStringLiteral("pt_short"));
    // An unsupported locale gives no short code rather than falling back to Portuguese.
    EXPECT_FALSE(FFLocalizations(QStringLiteral("xx")).languageShortCode().has_value());
    EXPECT_FALSE(FFLocalizations(QStringLiteral("pt"), QStringLiteral("BR")).languageShortCode().has_value());
}

} // namespace
} // namespace pdv
