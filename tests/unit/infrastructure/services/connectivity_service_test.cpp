/*
 * Drives ConnectivityService with a fake checker and virtual time, so that no test waits or needs
 * a network. A report reaches the raw state at once and the stable state only after a quiet
 * period, 1200 ms towards offline and 600 ms towards online. The fixture records both streams and
 * disposes its service at the end, because an initialized service keeps another from initializing.
 * The last tests run the start-up step that publishes the service in TovraAppServices.
 */
#include "core/shared/cache/tovra_app_services.h"
#include "infrastructure/boot/initializers/init_connectivity_service.h"
#include "infrastructure/services/connectivity_service.h"
#include "infrastructure/services/reachability_checker.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

// A checker whose answer the test sets and whose status reports the test sends.
class FakeChecker final : public ReachabilityChecker {
public:
    bool answer = true;
    // Takes precedence over answer: the check is still counted, then its task ends in SocketError.
    bool fails = false;
    int checks = 0;

    QCoro::Task<bool> hasInternetAccess() override {
        ++checks;
        if (fails) throw SocketError(QStringLiteral("sem rede"));
        co_return answer;
    }
    Stream<bool> onStatusChange() override { return m_status.stream(); }
    void report(bool connected) { m_status.add(connected); }

private:
    // Sync delivery runs the listeners inside report(), so a test can assert on the next line
    // without draining an event loop.
    StreamController<bool> m_status{Delivery::Sync};
};

// Member order matters: the service is built from checker and time, and the subscriptions need the
// service and the vectors they fill. The listeners capture this, so a Fixture must stay where it
// was built.
struct Fixture {
    std::shared_ptr<FakeChecker> checker = std::make_shared<FakeChecker>();
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    ConnectivityService service{checker, time};
    std::vector<bool> raw;
    std::vector<bool> stable;
    Subscription rawSubscription = service.rawChanges().listen([this](bool v) { raw.push_back(v); });
    Subscription stableSubscription = service.stableOnline().changes().listen([this](bool v) { stable.push_back(v); });

    ~Fixture() { service.dispose(); }
    void initialize(bool firstCheck) {
        checker->answer = firstCheck;
        test::runTask(service.initialize());
        // Drops what the first check recorded, so that a test sees only the changes it causes
        // itself.
        raw.clear();
        stable.clear();
    }
};

TEST(ConnectivityService, bothStatesReadOnlineUntilInitializeThenTakeTheFirstCheckAtOnce) {
    for (const bool firstCheck : {true, false}) {
        Fixture f;
        EXPECT_TRUE(f.service.isOnline());
        EXPECT_TRUE(f.service.stableOnline().value());
        EXPECT_EQ(f.checker->checks, 0);
        f.checker->answer = firstCheck;
        test::runTask(f.service.initialize());
        EXPECT_EQ(f.service.isOnline(), firstCheck);
        EXPECT_EQ(f.service.stableOnline().value(), firstCheck);
        EXPECT_EQ(f.raw, std::vector<bool>{firstCheck});   // listeners are told even without a change
        // No timer is pending because the first check sets the stable state directly, without the
        // debounce.
        EXPECT_EQ(f.time->pendingTimers(), 0U);
    }
}

TEST(ConnectivityService, aDropShorterThanTheOfflineDebounceNeverReachesTheStableState) {
    Fixture f;
    f.initialize(true);
    f.checker->report(false);
    f.time->advance(1000ms);
    f.checker->report(true);
    // The return came 1000 ms after the drop, 200 ms before the offline delay ran out. Another
    // 5000 ms outlasts both delays, so a timer left running would show up here.
    f.time->advance(5000ms);
    EXPECT_TRUE(f.service.stableOnline().value());
    EXPECT_TRUE(f.stable.empty());
    EXPECT_EQ(f.raw, (std::vector<bool>{false, true}));
}

TEST(ConnectivityService, aLongerDropTurnsTheStableStateOffline1200msAfterIt) {
    Fixture f;
    f.initialize(true);
    f.checker->report(false);
    EXPECT_FALSE(f.service.isOnline());
    f.time->advance(1199ms);
    EXPECT_FALSE(f.service.isStableOffline());
    f.time->advance(1ms);
    EXPECT_TRUE(f.service.isStableOffline());
    f.time->advance(100ms);
    EXPECT_EQ(f.stable, std::vector<bool>{false});
}

TEST(ConnectivityService, aReturnTurnsTheStableStateOnline600msLaterAndWakesItsListenersOnce) {
    Fixture f;
    f.initialize(false);
    f.checker->report(true);
    f.time->advance(599ms);
    EXPECT_TRUE(f.stable.empty());
    f.time->advance(1ms);
    EXPECT_EQ(f.stable, std::vector<bool>{true});
    f.checker->report(true);   // the checker repeats itself: nothing changes
    f.time->advance(5000ms);
    EXPECT_EQ(f.stable, std::vector<bool>{true});
}

TEST(ConnectivityService, eachRawChangeRestartsTheDebounce) {
    Fixture f;
    f.initialize(false);
    f.checker->report(true);
    f.time->advance(500ms);
    f.checker->report(false);   // back offline before the online timer fires
    // The first online report would have fired at 600 ms, but the drop at 500 ms cancels it. The
    // report at 1000 ms moves the due time to 1600 ms, so nothing has fired at 1599 ms.
    f.time->advance(500ms);
    f.checker->report(true);
    f.time->advance(599ms);
    EXPECT_TRUE(f.stable.empty());
    EXPECT_EQ(f.time->pendingTimers(), 1U);   // never more than one timer
    f.time->advance(1ms);
    EXPECT_EQ(f.stable, std::vector<bool>{true});
}

TEST(ConnectivityService, forceRefreshFindingTheSameStateNotifiesNothing) {
    Fixture f;
    f.initialize(true);
    EXPECT_TRUE(test::runTask(f.service.forceRefresh()));
    EXPECT_TRUE(f.raw.empty());
    EXPECT_EQ(f.time->pendingTimers(), 0U);

    f.checker->answer = false;
    // A refresh that finds another state acts like a report: the raw listeners hear it at once,
    // the stable state follows after 1200 ms.
    EXPECT_FALSE(test::runTask(f.service.forceRefresh()));
    EXPECT_EQ(f.raw, std::vector<bool>{false});
    f.time->advance(1200ms);
    EXPECT_TRUE(f.service.isStableOffline());
}

TEST(ConnectivityService, aSecondInitializeDoesNothingUntilTheFirstServiceIsDisposed) {
    Fixture first;
    first.initialize(true);
    Fixture second;
    // The claim is shared between instances: this call returns without even asking its own
    // checker.
    test::runTask(second.service.initialize());
    EXPECT_EQ(second.checker->checks, 0);
    // Disposing gives up the claim. The fixture's destructor disposes the same service again, so a
    // second dispose must be harmless.
    first.service.dispose();
    second.checker->answer = false;
    test::runTask(second.service.initialize());
    EXPECT_EQ(second.checker->checks, 1);
    EXPECT_FALSE(second.service.isOnline());
}

TEST(ConnectivityService, afterDisposeReportsAndTimersChangeNothing) {
    Fixture f;
    f.initialize(true);
    f.checker->report(false);
    f.service.dispose();
    // The drop had started a 1200 ms timer before the dispose; going far past it shows that the
    // timer no longer acts.
    f.time->advance(5000ms);
    f.checker->report(true);
    EXPECT_TRUE(f.service.stableOnline().value());
    EXPECT_EQ(f.raw, std::vector<bool>{false});
}

TEST(InitConnectivityService, publishesTheInitializedService) {
    auto checker = std::make_shared<FakeChecker>();
    checker->answer = false;
    std::shared_ptr<ConnectivityService> made;
    // The factory keeps a second handle in made, so the test can compare the published object with
    // the one built and dispose it.
    InitConnectivityService step([&] {
        made = std::make_shared<ConnectivityService>(checker, std::make_shared<VirtualTime>());
        return made;
    });
    test::runTask(step.init());
    EXPECT_EQ(&TovraAppServices::connectivityService(), made.get());
    EXPECT_FALSE(TovraAppServices::connectivityService().isOnline());
    // No Fixture does this here, and a service left initialized would turn the initialize of later
    // tests into a no-op.
    made->dispose();
}

TEST(InitConnectivityService, aFailedFirstCheckStopsStartUpAndPublishesNothing) {
    // The registry outlives a single test, so a service published earlier has to go first;
    // otherwise the access below would find it.
    TovraAppServices::setConnectivityService(nullptr);
    auto checker = std::make_shared<FakeChecker>();
    checker->fails = true;
    InitConnectivityService step([&] { return std::make_shared<ConnectivityService>(checker, std::make_shared<VirtualTime>()); });
    EXPECT_THROW(test::runTask(step.init()), SocketError);
    try {
        (void)TovraAppServices::connectivityService();
        ADD_FAILURE() << "published";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConnectivityService is not initialized"));
    }
}

} // namespace
} // namespace pdv
