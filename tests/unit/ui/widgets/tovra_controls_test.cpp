/*
 * Checks the arithmetic and the yes-or-no rules behind the controls: the bottom bar's slots, the
 * floating menu's place and entrance, the app bar's actions and when a list asks for its next
 * page. They are plain functions of numbers and flags, so no widget is built and no state passes
 * from one test to another. The expected values are written out by hand.
 */
#include "ui/widgets/tovra_controls.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using S = BottomBarSlot;

// The first count fills the left and the second the right, with at least one slot on the left and
// two on the right. Indexes start again at 0 after the middle, and a slot without an item carries
// -1.
TEST(BottomBar, padsTheItemsAroundTheMiddleSlot) {
    EXPECT_EQ(bottomBarSlots(0, 0), (std::vector<S>{{S::Acoes, S::None, -1},
                                                    {S::Placeholder, S::Left, -1},
                                                    {S::Middle, S::None, -1},
                                                    {S::Placeholder, S::Right, -1},
                                                    {S::Placeholder, S::Right, -1}}));
    EXPECT_EQ(bottomBarSlots(1, 3), (std::vector<S>{{S::Acoes, S::None, -1},
                                                    {S::Item, S::Left, 0},
                                                    {S::Middle, S::None, -1},
                                                    {S::Item, S::Right, 0},
                                                    {S::Item, S::Right, 1},
                                                    {S::Item, S::Right, 2}}));
    // Acoes, two items, the middle, then one item and one placeholder: 1 + 2 + 1 + 2 = 6.
    EXPECT_EQ(bottomBarSlots(2, 1).size(), 6u);
}

TEST(BottomBar, menuSitsOverTheAcoesButton) {
    EXPECT_DOUBLE_EQ(floatingMenuLeftInset(640), 28);
    EXPECT_DOUBLE_EQ(floatingMenuLeftInset(300), 0);   // never left of the box
}

TEST(FloatingMenu, entrancesAreLaidOntoOneRun) {
    struct Case {
        int n, timeline;
        // Begins and ends are fractions of that case's own timeline: for 2, the fade runs from 100
        // to 700 ms and the slide from 300 to 1100 ms. The offset is 40 × (n + 1), so 120 for 2.
        double fadeBegin, fadeEnd, slideBegin, slideEnd, offset;
    };
    const Case cases[] = {
        {0, 300, 0, 200.0 / 300, 0, 1, 40},
        {1, 500, 0, 400.0 / 500, 0, 1, 80},
        {2, 1100, 100.0 / 1100, 700.0 / 1100, 300.0 / 1100, 1, 120},
        {4, 1200, 0.25, 0.75, 1.0 / 3, 1, 200},   // the top item of four
        {6, 1300, 300.0 / 1300, 900.0 / 1300, 500.0 / 1300, 1, 280},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        const MenuEntrance e = floatingMenuEntrance(c.n);
        EXPECT_EQ(e.timelineMs, c.timeline);
        // DOUBLE_EQ allows a few units in the last place, so a fraction reached by another order
        // of divisions still passes.
        EXPECT_DOUBLE_EQ(e.fadeBegin, c.fadeBegin);
        EXPECT_DOUBLE_EQ(e.fadeEnd, c.fadeEnd);
        EXPECT_DOUBLE_EQ(e.slideBegin, c.slideBegin);
        EXPECT_DOUBLE_EQ(e.slideEnd, c.slideEnd);
        EXPECT_DOUBLE_EQ(e.slideOffset, c.offset);
    }
    // Ties the constant to the timeline of case 0, so changing either one alone fails here.
    EXPECT_EQ(kFloatingMenuRunMs, floatingMenuEntrance(0).timelineMs);
}

TEST(AppBar, anActionNeedsSomethingToDraw) {
    EXPECT_FALSE(isValidAppBarAction(false, false, false));
    EXPECT_TRUE(isValidAppBarAction(true, false, false));
    EXPECT_TRUE(isValidAppBarAction(false, true, false));
    EXPECT_TRUE(isValidAppBarAction(false, false, true));
}

TEST(InfiniteScroll, asksNearTheEndOnlyWhenItMay) {
    // 1000 px of scroll: 190 px left asks, 201 px does not.
    EXPECT_TRUE(shouldLoadMoreOnScroll(true, true, false, 1000, 810, 200));
    // The limit is inclusive: 1000 - 800 leaves exactly 200, which still asks.
    EXPECT_TRUE(shouldLoadMoreOnScroll(true, true, false, 1000, 800, 200));
    EXPECT_FALSE(shouldLoadMoreOnScroll(true, true, false, 1000, 799, 200));
    // From here the position is at the very end, so only the flag can be what refuses.
    EXPECT_FALSE(shouldLoadMoreOnScroll(true, true, true, 1000, 1000, 200));    // loading
    EXPECT_FALSE(shouldLoadMoreOnScroll(true, false, false, 1000, 1000, 200));  // nothing more
    EXPECT_FALSE(shouldLoadMoreOnScroll(false, true, false, 0, 0, 200));        // no list yet
}

TEST(InfiniteScroll, aListThatCannotScrollAsksAtOnce) {
    // No scroll range means no scrolling to set off the rule above; a single pixel of range is
    // enough to leave the asking to it.
    EXPECT_TRUE(shouldLoadMoreForViewport(true, true, false, true, 0));
    EXPECT_FALSE(shouldLoadMoreForViewport(true, true, false, true, 1));
    EXPECT_FALSE(shouldLoadMoreForViewport(true, true, true, true, 0));
    EXPECT_FALSE(shouldLoadMoreForViewport(true, false, false, true, 0));
    EXPECT_FALSE(shouldLoadMoreForViewport(false, true, false, true, 0));
}

} // namespace
} // namespace pdv
