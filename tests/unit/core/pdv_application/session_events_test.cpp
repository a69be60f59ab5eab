// The first access's socket and the home page's module tiles.
#include "core/auth/domain/events/login_succeeded_event.h"
#include "core/pdv_application/events/listeners/login_succeeded_listenner.h"
#include "core/pdv_application/use_cases/on_access_module_in_home_page.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv::session_events_test {
namespace {

using test::runTask;

struct SocketOpener {
    int opened = 0;
    bool failNext = false;

    QCoro::Task<> open() {
        ++opened;
        // The attempt is counted before it can fail, and the exchange resets the flag, so exactly
        // one opening throws and the next succeeds.
        if (std::exchange(failNext, false)) throw ConnectionError(QStringLiteral("sem rede"));
        co_return;
    }
};

TEST(LoginSucceededListenner, eachLoginOpensTheSocketOnceEvenAfterAFailure) {
    SocketOpener opener;
    LoginSucceededListenner listener([&opener] { return opener.open(); });
    listener.listen();
    // The second call must not subscribe again: one login has to raise the count to 1, not 2.
    listener.listen();

    opener.failNext = true;
    AppEventBus::emit(LoginSucceededEvent{});
    test::drainEvents();
    EXPECT_EQ(opener.opened, 1);
    AppEventBus::emit(LoginSucceededEvent{});
    test::drainEvents();
    // A count of 2 shows that the failed opening did not end the subscription.
    EXPECT_EQ(opener.opened, 2);
}

QCoro::Task<> afterSleep(VirtualTime &time, bool &done) {
    co_await time.sleep(std::chrono::milliseconds(500));
    done = true;
}

QCoro::Task<> failingAction() {
    throw ValidationDomainError(QStringLiteral("Módulo indisponível"));
    // This unreachable statement makes the function a coroutine, so the error travels in the task
    // instead of being thrown at the call.
    co_return;
}

// The use case is taken by value, so the suspended coroutine keeps it alive until the action ends.
QCoro::Task<> accessModule(std::shared_ptr<OnAccessModuleInHomePage> useCase, OnAccessModuleInHomePage::Action action,
                           bool &done) {
    co_await useCase->execute(std::move(action));
    done = true;
}

TEST(OnAccessModuleInHomePage, completesAfterTheActionAndPassesItsErrorOn) {
    VirtualTime time;
    bool actionDone = false;
    bool executeDone = false;
    const auto useCase = makeOnAccessModuleInHomePage();
    const OnAccessModuleInHomePage::Action action = [&time, &actionDone] { return afterSleep(time, actionDone); };
    QCoro::Task<> running = accessModule(useCase, action, executeDone);
    test::drainEvents();
    // The action is still asleep at virtual time 0, so execute must not have finished; only the
    // 500 ms advance below releases both.
    EXPECT_FALSE(executeDone);
    time.advance(std::chrono::milliseconds(500));
    test::drainEvents();
    EXPECT_TRUE(actionDone);
    EXPECT_TRUE(executeDone);

    try {
        runTask(useCase->execute(&failingAction));
        FAIL() << "the action's error was swallowed";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Módulo indisponível"));
    }
}

} // namespace
} // namespace pdv::session_events_test
