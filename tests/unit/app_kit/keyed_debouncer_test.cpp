/*
 * Checks a debouncer that holds one waiting action per key and runs it after a quiet delay.
 * Actions append their label to a shared list, so the list shows both which ran and in what order.
 * The clock is virtual: a delay passes when the test advances it, which lets the tests stop one
 * millisecond before a deadline. Flushing, cancelling, destruction and failing actions are covered
 * as well.
 */
#include "app_kit/keyed_debouncer.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pdv {
namespace {

using std::chrono::milliseconds;

class KeyedDebouncerTest : public ::testing::Test {
protected:
    // The label is captured by value, since the action may run long after the caller's temporary
    // string is gone.
    KeyedDebouncer::Action record(const QString &what) {
        return [this, what]() -> QCoro::Task<> {
            ran << what;
            co_return;
        };
    }

    // Declared before the debouncer, which is built from it, so the clock is also destroyed after
    // it.
    VirtualTime time;
    KeyedDebouncer debouncer{time, QStringLiteral("TESTE")};
    QStringList ran;
};

TEST_F(KeyedDebouncerTest, eachKeyRunsItsLastActionOnceQuietForTheDelay) {
    debouncer.debounce(QStringLiteral("a"), milliseconds(500), record(QStringLiteral("a1")));
    time.advance(milliseconds(400));
    // A new call restarts the wait: made at 400 ms, it moves the deadline of key a from 500 to 900
    // ms and replaces a1. Key b, due at 500, isn't affected.
    debouncer.debounce(QStringLiteral("a"), milliseconds(500), record(QStringLiteral("a2")));
    debouncer.debounce(QStringLiteral("b"), milliseconds(100), record(QStringLiteral("b1")));
    time.advance(milliseconds(100));
    EXPECT_EQ(ran, QStringList{QStringLiteral("b1")});
    time.advance(milliseconds(399));
    EXPECT_TRUE(debouncer.isPending(QStringLiteral("a")));
    time.advance(milliseconds(1));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("b1"), QStringLiteral("a2")}));
    EXPECT_FALSE(debouncer.isPending(QStringLiteral("a")));
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(KeyedDebouncerTest, zeroRunsAtOnceAndDropsWhatWaited) {
    debouncer.debounce(QStringLiteral("a"), milliseconds(500), record(QStringLiteral("lento")));
    debouncer.debounce(QStringLiteral("a"), milliseconds(0), record(QStringLiteral("agora")));
    // The clock hasn't moved yet, so a zero delay must have run the action inside the call itself.
    EXPECT_EQ(ran, QStringList{QStringLiteral("agora")});
    time.advance(milliseconds(1000));
    EXPECT_EQ(ran, QStringList{QStringLiteral("agora")});
}

TEST_F(KeyedDebouncerTest, cancelDropsOneKeyAndTheDestructorAll) {
    debouncer.debounce(QStringLiteral("a"), milliseconds(500), record(QStringLiteral("a")));
    debouncer.debounce(QStringLiteral("b"), milliseconds(500), record(QStringLiteral("b")));
    debouncer.cancel(QStringLiteral("a"));
    // Cancelling a key that has nothing waiting does nothing.
    debouncer.cancel(QStringLiteral("nenhuma"));
    time.advance(milliseconds(500));
    EXPECT_EQ(ran, QStringList{QStringLiteral("b")});
    {
        KeyedDebouncer curto(time, QStringLiteral("TESTE"));
        curto.debounce(QStringLiteral("c"), milliseconds(500), record(QStringLiteral("c")));
    }
    time.advance(milliseconds(500));
    EXPECT_EQ(ran, QStringList{QStringLiteral("b")});
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(KeyedDebouncerTest, flushRunsTheWaitingActionNowAndAwaitsItsEnd) {
    test::runTask(debouncer.flush(QStringLiteral("nada")));   // nothing waits: done at once
    // An action that itself waits (a sheet shown on a refusal) is awaited to its end.
    bool ended = false;
    const KeyedDebouncer::Action slow = [this, &ended]() -> QCoro::Task<> {
        co_await time.sleep(milliseconds(50));
        ended = true;
    };
    debouncer.debounce(QStringLiteral("a"), milliseconds(500), slow);
    auto flushing = debouncer.flush(QStringLiteral("a"));
    // The key stops being pending as soon as the flush starts, although the action is still in its
    // 50 ms sleep.
    EXPECT_FALSE(debouncer.isPending(QStringLiteral("a")));
    EXPECT_FALSE(ended);
    // The clock must move before runTask, because the sleep ends in virtual time.
    time.advance(milliseconds(50));
    test::runTask(std::move(flushing));
    EXPECT_TRUE(ended);
    time.advance(milliseconds(500));   // the flushed wait never fires again

    // One already started by its timer is awaited too.
    ended = false;
    debouncer.debounce(QStringLiteral("a"), milliseconds(10), slow);
    // Here the timer starts the action at 10 ms, so the flush finds it running rather than
    // waiting.
    time.advance(milliseconds(10));
    auto awaiting = debouncer.flush(QStringLiteral("a"));
    time.advance(milliseconds(50));
    test::runTask(std::move(awaiting));
    EXPECT_TRUE(ended);
}

TEST_F(KeyedDebouncerTest, aFailingActionIsLoggedAndTheKeyStaysUsable) {
    const KeyedDebouncer::Action failing = []() -> QCoro::Task<> {
        throw std::runtime_error("falhou");
        // Not reached, but it makes the lambda a coroutine, so the exception travels in the task
        // instead of leaving the call directly.
        co_return;
    };
    debouncer.debounce(QStringLiteral("a"), milliseconds(0), failing);
    debouncer.debounce(QStringLiteral("a"), milliseconds(100), failing);
    // The flush ends normally; an exception coming out of it would fail the test here.
    test::runTask(debouncer.flush(QStringLiteral("a")));
    debouncer.debounce(QStringLiteral("a"), milliseconds(100), record(QStringLiteral("depois")));
    time.advance(milliseconds(100));
    EXPECT_EQ(ran, QStringList{QStringLiteral("depois")});
}

} // namespace
} // namespace pdv
