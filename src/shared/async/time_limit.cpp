/*
 * Races a task against a timer and reports which ended first. Both sides share one race record,
 * held by shared pointer because the losing side may still need it after the caller has resumed.
 */
#include "shared/async/time_limit.h"

#include "shared/async/detach.h"

#include <QFuture>
#include <QPromise>
#include <qcorofuture.h>

#include <memory>

namespace pdv {

namespace {

/// Whichever of the work and the timer comes first settles the promise; the other finds it settled.
struct LimitRace {
    QPromise<bool> promise;
    bool settled = false;
    Scheduler::TimerId timer = 0;
};

QCoro::Task<> settleWithWork(QCoro::Task<> work, std::shared_ptr<LimitRace> race, Scheduler *scheduler) {
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    // The limit came first: the promise is already finished, so the outcome is dropped, failure
    // included.
    if (race->settled) co_return;
    race->settled = true;
    scheduler->cancel(race->timer);
    if (failure) {
        race->promise.setException(failure);
    } else {
        race->promise.addResult(true);
    }
    race->promise.finish();
}

}   // namespace

QCoro::Task<bool> endsWithin(QCoro::Task<> work, Scheduler &scheduler, std::chrono::milliseconds limit) {
    auto race = std::make_shared<LimitRace>();
    race->promise.start();
    QFuture<bool> outcome = race->promise.future();
    // The timer is set before the work starts: work that ends without suspending settles the race
    // inside detach(), and needs the timer's id to cancel it.
    race->timer = scheduler.schedule(limit, [race] {
        if (race->settled) return;
        race->settled = true;
        race->promise.addResult(false);
        race->promise.finish();
    });
    detach(settleWithWork(std::move(work), race, &scheduler), QStringLiteral("(TIME LIMIT)"));
    const bool inTime = co_await outcome;
    co_return inTime;
}

} // namespace pdv
