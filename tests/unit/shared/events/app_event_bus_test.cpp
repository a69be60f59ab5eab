/*
 * Checks how the event bus hands events to its subscribers: emit only queues, and handlers run
 * once the test drains the event loop. A test subscribes through Recorder, emits, calls
 * test::drainEvents and then compares the names received, so an expectation placed before the
 * drain must still see nothing. The bus is reached through static calls and is shared by the
 * tests, so a test that emits also drains before it ends.
 */
#include "database/events/database_events.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

class PaymentSuccessfulEvent : public AppEvent {
public:
    [[nodiscard]] QString name() const override { return QStringLiteral("PaymentSuccessfulEvent"); }
};

class PaymentSuccessfulByTefId final : public PaymentSuccessfulEvent {
public:
    explicit PaymentSuccessfulByTefId(QString tefId) : tefId(std::move(tefId)) {}
    [[nodiscard]] QString name() const override { return QStringLiteral("PaymentSuccessfulByTefId"); }
    QString tefId;
};

// Keeps the name of each event delivered for T, in order. The handler captures this, so a Recorder
// must stay where it was built: a copy would leave the handler writing to the first object. names
// is declared before subscription so that it exists before the handler is registered and outlives
// the subscription member.
template <class T>
struct Recorder {
    std::vector<QString> names;
    Subscription subscription = AppEventBus::on<T>().listen(
        [this](const std::shared_ptr<const T> &event) { names.push_back(event->name()); });
};

TEST(AppEventBus, deliversLaterNeverInsideEmit) {
    Recorder<DatabaseReadyEvent> ready;
    AppEventBus::emit(DatabaseReadyEvent{});
    EXPECT_TRUE(ready.names.empty());
    test::drainEvents();
    EXPECT_EQ(ready.names, std::vector<QString>{QStringLiteral("DatabaseReadyEvent")});
}

TEST(AppEventBus, eventsBeforeSubscribingAreNotReplayed) {
    AppEventBus::emit(DatabaseClosedEvent{});
    Recorder<DatabaseClosedEvent> closed;
    test::drainEvents();
    EXPECT_TRUE(closed.names.empty());
}

TEST(AppEventBus, subscribersReceiveSubtypesAndOnlyTheirTypes) {
    Recorder<PaymentSuccessfulEvent> payments;
    Recorder<AppEvent> everything;
    Recorder<DatabaseReadyEvent> ready;
    // The derived event must reach the recorder of its base type, and the virtual name() must
    // still give the derived name, which shows that the event was not sliced on its way.
    AppEventBus::emit(PaymentSuccessfulByTefId(QStringLiteral("tef-1")));
    AppEventBus::emit(DatabaseClosedEvent{});
    test::drainEvents();
    EXPECT_EQ(payments.names, std::vector<QString>{QStringLiteral("PaymentSuccessfulByTefId")});
    EXPECT_EQ(everything.names,
              (std::vector<QString>{QStringLiteral("PaymentSuccessfulByTefId"), QStringLiteral("DatabaseClosedEvent")}));
    EXPECT_TRUE(ready.names.empty());
}

TEST(AppEventBus, independentSubscriptionsEachReceiveOnceInEmitOrder) {
    Recorder<AppEvent> first;
    Recorder<AppEvent> second;
    AppEventBus::emit(DatabaseReadyEvent{});
    AppEventBus::emit(DatabaseClosedEvent{});
    test::drainEvents();
    const std::vector<QString> expected{QStringLiteral("DatabaseReadyEvent"), QStringLiteral("DatabaseClosedEvent")};
    EXPECT_EQ(first.names, expected);
    EXPECT_EQ(second.names, expected);
}

TEST(AppEventBus, cancellingBeforeDeliveryDropsTheQueuedEvent) {
    Recorder<AppEvent> cancelled;
    Recorder<AppEvent> kept;
    AppEventBus::emit(DatabaseReadyEvent{});
    // The event is already queued here, so the bus has to look at the subscription again at
    // delivery time; a check made only in emit would let it through.
    cancelled.subscription.cancel();
    test::drainEvents();
    EXPECT_TRUE(cancelled.names.empty());
    EXPECT_EQ(kept.names.size(), 1u);
}

TEST(AppEventBus, aFailingListenerStopsNeitherOthersNorLaterEvents) {
    int failingCalls = 0;
    const Subscription failing = AppEventBus::on<DatabaseReadyEvent>().listen([&](const auto &) {
        ++failingCalls;
        // Throws on both events, so a count of 2 shows that a throw neither ends the drain nor
        // unsubscribes the listener.
        throw std::runtime_error("ouvinte quebrado");
    });
    Recorder<DatabaseReadyEvent> healthy;
    AppEventBus::emit(DatabaseReadyEvent{});
    AppEventBus::emit(DatabaseReadyEvent{});
    test::drainEvents();
    EXPECT_EQ(failingCalls, 2);
    EXPECT_EQ(healthy.names.size(), 2u);
}

} // namespace
} // namespace pdv
