/*
 * Checks timers and sleeps against two schedulers: a virtual clock that moves only when the test
 * advances it, and the Qt one that needs a running event loop. The same sleeping coroutine runs on
 * both through the common Scheduler interface.
 */
#include "shared/async/scheduler.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace pdv {
namespace {

TEST(VirtualTime, firesDueTimersInOrderWithTheClockAtTheirDueTime) {
    VirtualTime time;
    // Times are recorded relative to this reading, so the test doesn't depend on where the virtual
    // clock starts.
    const qint64 start = time.nowMs();
    std::vector<std::pair<QString, qint64>> fired;
    time.schedule(600ms, [&] { fired.emplace_back(QStringLiteral("b"), time.nowMs() - start); });
    time.schedule(100ms, [&] {
        fired.emplace_back(QStringLiteral("a"), time.nowMs() - start);
        // Scheduled from inside a callback while the clock reads 100, so it is due at 200 and
        // fires within the same advance, not 100 ms after the advance's end.
        time.schedule(100ms, [&] { fired.emplace_back(QStringLiteral("a2"), time.nowMs() - start); });
    });
    const auto cancelled = time.schedule(300ms, [&] { fired.emplace_back(QStringLiteral("x"), 0); });
    time.cancel(cancelled);

    // Stops 1 ms short of "b": "a" and "a2" have fired and the 300 ms timer was cancelled.
    time.advance(599ms);
    EXPECT_EQ(fired.size(), 2u);
    time.advance(1ms);
    const std::vector<std::pair<QString, qint64>> expected{
        {QStringLiteral("a"), 100}, {QStringLiteral("a2"), 200}, {QStringLiteral("b"), 600}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(time.nowMs() - start, 600);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

QCoro::Task<> sleepThenMark(Scheduler &scheduler, std::chrono::milliseconds delay, bool &done) {
    co_await scheduler.sleep(delay);
    done = true;
}

TEST(VirtualTime, sleepResumesOnlyWhenTimeReachesIt) {
    VirtualTime time;
    bool done = false;
    // The coroutine runs up to its sleep on this call, so its timer is registered before the clock
    // moves.
    auto task = sleepThenMark(time, 1200ms, done);
    time.advance(1199ms);
    EXPECT_FALSE(done);
    time.advance(1ms);
    EXPECT_TRUE(done);
}

TEST(QtScheduler, runsOnTheEventLoopAndHonoursCancel) {
    QtScheduler scheduler;
    int fired = 0;
    // The weights 10 and 1 show which callback ran: 1 means only the second, 10 only the cancelled
    // one, 11 both.
    const auto cancelled = scheduler.schedule(0ms, [&] { fired += 10; });
    scheduler.schedule(0ms, [&] { fired += 1; });
    scheduler.cancel(cancelled);
    bool slept = false;
    // Keeps the event loop turning until the sleep ends, which gives the 0 ms callback its chance
    // to run.
    test::runTask(sleepThenMark(scheduler, 1ms, slept));
    EXPECT_TRUE(slept);
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace pdv
