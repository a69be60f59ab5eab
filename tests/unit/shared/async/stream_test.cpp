/*
 * Covers the push side of the async helpers: values added to a controller travel through its
 * stream, and through any filter or mapping, to a listener that lives as long as its subscription.
 * Most cases use synchronous delivery so results can be checked straight after the add. Queued
 * delivery and detached tasks need the event loop drained first.
 */
#include "shared/async/detach.h"
#include "shared/async/stream.h"
#include "shared/async/value_notifier.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(StreamController, syncDeliversInsideAddQueuedAfter) {
    for (const Delivery delivery : {Delivery::Sync, Delivery::Queued}) {
        const StreamController<int> controller(delivery);
        std::vector<int> seen;
        const Subscription sub = controller.stream().listen([&](const int &v) { seen.push_back(v); });
        controller.add(1);
        controller.add(2);
        // Synchronous delivery has already stored both values here, while queued delivery has
        // stored none until the events are drained. The final order is 1, 2 in both modes.
        EXPECT_EQ(seen.empty(), delivery == Delivery::Queued);
        test::drainEvents();
        EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    }
}

TEST(StreamController, subscriptionEndsWithItsOwner) {
    const StreamController<int> controller(Delivery::Sync);
    std::vector<int> seen;
    {
        // The inner block ends this subscription before 2 is added, so only 1 is recorded and the
        // controller has no listener left.
        const Subscription sub = controller.stream().listen([&](const int &v) { seen.push_back(v); });
        controller.add(1);
        EXPECT_TRUE(controller.hasListeners());
    }
    controller.add(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(controller.hasListeners());
}

TEST(StreamController, aStreamOutlivingItsControllerIsHarmless) {
    Stream<int> stream;
    {
        const StreamController<int> controller;
        stream = controller.stream();
    }
    // With the controller gone, listening still returns a subscription, but an inactive one.
    Subscription sub = stream.listen([](const int &) {});
    EXPECT_FALSE(sub.active());
}

TEST(Stream, whereAndMapCompose) {
    const StreamController<int> controller(Delivery::Sync);
    std::vector<QString> seen;
    // Of 1 to 4 only 2 and 4 pass the filter, becoming "20" and "40". The intermediate streams are
    // temporaries that die with this statement, so delivery must not depend on them staying alive.
    const Subscription sub = controller.stream()
                                 .where([](int v) { return v % 2 == 0; })
                                 .map<QString>([](int v) { return QString::number(v * 10); })
                                 .listen([&](const QString &v) { seen.push_back(v); });
    for (int v = 1; v <= 4; ++v) controller.add(v);
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("20"), QStringLiteral("40")}));
}

TEST(ValueNotifier, notifiesOnlyRealChanges) {
    ValueNotifier<bool> online(false);
    std::vector<bool> seen;
    const Subscription sub = online.changes().listen([&](const bool &v) { seen.push_back(v); });
    // Equal to the initial value, so nothing is emitted. Of the four calls only the second and the
    // fourth change the value, which gives true, false.
    online.setValue(false);
    online.setValue(true);
    online.setValue(true);
    online.setValue(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(online.value());
}

QCoro::Task<> failsAfterASuspension(bool &reached) {
    co_await QCoro::Task<>([]() -> QCoro::Task<> { co_return; }());
    // Set just before the throw, so the test can tell a swallowed failure from a body that never
    // got this far.
    reached = true;
    throw std::runtime_error("sem ninguém esperando");
}

TEST(Detach, swallowsWhatEscapesAnUnawaitedTask) {
    bool reached = false;
    EXPECT_NO_THROW(detach(failsAfterASuspension(reached), QStringLiteral("TESTE")));
    test::drainEvents();
    EXPECT_TRUE(reached);
}

} // namespace
} // namespace pdv
