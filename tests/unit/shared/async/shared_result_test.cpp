/*
 * Exercises a wrapper that lets overlapping calls share one asynchronous run. The coroutines count
 * their starts and then sleep on virtual time, so a run stays in flight until the test advances
 * the clock. Every future is awaited after that advance, once for a value and once for an
 * exception.
 */
#include "shared/async/shared_result.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace pdv {
namespace {

QCoro::Task<int> slowValue(VirtualTime &time, int &starts, int value) {
    ++starts;
    co_await time.sleep(1s);
    co_return value;
}

QCoro::Task<int> slowFailure(VirtualTime &time, int &starts) {
    ++starts;
    co_await time.sleep(1s);
    throw std::runtime_error("login recusado");
}

// Turns the future into a task that runTask can drive; a failure stored in the future is thrown
// again by the co_await.
QCoro::Task<int> awaitFuture(QFuture<int> future) { co_return co_await future; }

TEST(SharedResult, callersWhileInFlightShareOneRun) {
    VirtualTime time;
    SharedResult<int> shared;
    int starts = 0;
    const QFuture<int> first = shared.run([&] { return slowValue(time, starts, 7); });
    // This callable would produce 8, so reading 7 from the second future proves it was never used.
    const QFuture<int> second = shared.run([&] { return slowValue(time, starts, 8); });
    EXPECT_TRUE(shared.inFlight());
    time.advance(1s);
    EXPECT_EQ(test::runTask(awaitFuture(first)), 7);
    EXPECT_EQ(test::runTask(awaitFuture(second)), 7);
    EXPECT_EQ(starts, 1);

    // Once finished, the next call starts a new run.
    const QFuture<int> third = shared.run([&] { return slowValue(time, starts, 9); });
    // The third run's sleep began with the clock already at 1 s, so it needs an advance of its own
    // to end at 2 s.
    time.advance(1s);
    EXPECT_EQ(test::runTask(awaitFuture(third)), 9);
    EXPECT_EQ(starts, 2);
}

TEST(SharedResult, everyCallerGetsTheSameFailure) {
    VirtualTime time;
    SharedResult<int> shared;
    int starts = 0;
    const QFuture<int> first = shared.run([&] { return slowFailure(time, starts); });
    const QFuture<int> second = shared.run([&] { return slowFailure(time, starts); });
    time.advance(1s);
    for (const auto &future : {first, second}) {
        EXPECT_THROW(
            {
                try {
                    test::runTask(awaitFuture(future));
                } catch (const std::runtime_error &e) {
                    EXPECT_STREQ(e.what(), "login recusado");
                    // Rethrown so that EXPECT_THROW still sees the exception after its text was
                    // checked; swallowing it here would fail the assertion.
                    throw;
                }
            },
            std::runtime_error);
    }
    EXPECT_EQ(starts, 1);
}

} // namespace
} // namespace pdv
