/*
 * Checks that a call wrapped by afterBoot is held back until BootReadiness is marked ready, and
 * that it then runs with its own arguments and returns its result.
 */
#include "infrastructure/boot/boot_readiness.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace pdv {
namespace {

// A login over the boot's work, recording what it was called with.
struct RecordingLogin {
    std::vector<QString> calls;
    // The lambda keeps a pointer to this object, which must therefore outlive the wrapped
    // function. It returns the number of calls so far, so the answers 1 and 2 tell the calls
    // apart.
    std::function<QCoro::Task<int>(QString)> function() {
        return [this](QString user) -> QCoro::Task<int> {
            calls.push_back(std::move(user));
            co_return static_cast<int>(calls.size());
        };
    }
};

// Stores the result where the test can look while the call is still waiting; answer must outlive
// the task.
QCoro::Task<> keep(QCoro::Task<int> task, std::optional<int> &answer) {
    answer = co_await std::move(task);
}

TEST(BootReadiness, aCallBeforeTheBootWaitsForItAndThenRunsWithItsArguments) {
    BootReadiness readiness;
    RecordingLogin login;
    const auto gated = afterBoot(readiness, login.function());

    std::optional<int> answer;
    QCoro::Task<> pending = keep(gated(QStringLiteral("caixa")), answer);
    test::drainEvents();
    EXPECT_TRUE(login.calls.empty()) << "ran before the boot lists";
    EXPECT_FALSE(answer.has_value());

    readiness.markReady();
    test::drainEvents();
    EXPECT_EQ(login.calls, std::vector<QString>{QStringLiteral("caixa")});
    EXPECT_EQ(answer, 1);

    // Once ready, a call goes through without waiting for anything.
    EXPECT_EQ(test::runTask(gated(QStringLiteral("gerente"))), 2);
    EXPECT_EQ(login.calls.back(), QStringLiteral("gerente"));
}

} // namespace
} // namespace pdv
