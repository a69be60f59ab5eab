/*
 * Checks the holder of the application's single router and the helper that postpones a navigation.
 * An AppRouter must be given a router through init before its reads work, and context also needs
 * that router to have a window; overlayOrNull answers null in both situations instead of throwing.
 * FakeRouter stands behind it with a settable location, window and pop count.
 */
#include "app_kit/app_router.h"
#include "fakes/fake_router.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

const QString kNoRouter = QStringLiteral("Router global está indefinido, chame o método init antes de utiliza-lo");

// Gives the message of the ValidationDomainError the call throws, or an empty text when it throws
// nothing. Any other exception passes through and fails the test.
QString failure(const std::function<void()> &call) {
    try {
        call();
    } catch (const ValidationDomainError &e) {
        return e.message();
    }
    return {};
}

TEST(AppRouter, withoutARouterEveryReadFailsButTheOverlay) {
    AppRouter router;
    EXPECT_EQ(failure([&] { (void)router.instance(); }), kNoRouter);
    EXPECT_EQ(failure([&] { (void)router.getCurrentBaseRoute(); }), kNoRouter);
    EXPECT_EQ(failure([&] { (void)router.context(); }), kNoRouter);
    EXPECT_EQ(router.overlayOrNull(), nullptr);
}

TEST(AppRouter, contextNeedsTheRootWindow) {
    AppRouter router;
    test::FakeRouter fake;
    router.init(&fake);
    EXPECT_EQ(failure([&] { (void)router.context(); }), QStringLiteral("Context no router global está indefinido"));
    EXPECT_EQ(router.overlayOrNull(), nullptr);

    QQuickWindow window;
    fake.setWindow(&window);
    EXPECT_EQ(&router.context(), &window);
    EXPECT_EQ(router.overlayOrNull(), window.contentItem());   // a plain window has no popup overlay
}

TEST(AppRouter, keepsTheFirstRouterAndReadsThePathWithoutTheQuery) {
    AppRouter router;
    test::FakeRouter first;
    test::FakeRouter second;
    router.init(&first);
    // A second init neither replaces the first router nor throws, as the address comparison below
    // shows.
    router.init(&second);
    EXPECT_EQ(&router.instance(), &first);

    first.location = QStringLiteral("/vendaMesa?mesaId=3&origem=mesas");
    EXPECT_EQ(router.getCurrentBaseRoute(), QStringLiteral("/vendaMesa"));
    first.location = QStringLiteral("/");
    EXPECT_EQ(router.getCurrentBaseRoute(), QStringLiteral("/"));
}

TEST(NavigateLater, waitsForTheEventLoopAndIsDroppedWithTheRouter) {
    test::FakeRouter router;
    navigateLater(router, [](Router &r) { r.safePop(); });
    EXPECT_EQ(router.pops, 0);   // never inside the handler that asked
    test::drainEvents();
    EXPECT_EQ(router.pops, 1);

    // Declared outside the block so the lambda's reference would still be valid if the call ran
    // after the router is gone.
    bool ran = false;
    {
        test::FakeRouter gone;
        // The router is destroyed with this call still queued, so draining the loop must not run
        // it.
        navigateLater(gone, [&ran](Router &) { ran = true; });
    }
    test::drainEvents();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace pdv
