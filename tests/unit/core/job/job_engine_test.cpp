/*
 * Runs the job engine over the real jobs table with scripted handlers and virtual time, and checks
 * both what the handler saw and what the row holds afterwards. A key has to be registered before
 * its job is enqueued, or the engine finds no handler. The fixture's enqueue goes through the
 * engine and sets off a pass, while add only stores a row, leaving the test to start the pass with
 * tick. A repository wrapper that fails on demand and a handler that sleeps on virtual time cover
 * passes that break or stay under way.
 */
#include "job_test_support.h"

#include "shared/async/scheduler.h"
#include "shared/errors/disk_space.h"
#include "shared/sql/sql_error.h"

#include <sqlite3.h>

namespace pdv {
namespace {

using namespace test;

// An engine over the real table with one scripted handler per registered key.
class JobEngineTest : public JobDbFixture {
protected:
    // The same time object is passed twice, so the engine's idea of now and its timers move
    // together when a test advances the clock.
    JobEngineTest()
        : registry(std::make_shared<JobHandlerRegistry>()), engine(std::make_shared<JobEngine>(repo, registry, time, time)),
          handler(std::make_shared<ScriptedHandler>(time)) {}

    // Every key registered here shares the one handler, so its calls and failure counts add up
    // across keys. With backoff false the policy carries no back-off function.
    void registerKey(JobKey key, int maxRetries, bool backoff = true,
                     std::optional<std::chrono::milliseconds> interval = std::nullopt, bool requiresInternet = false) {
        RetryPolicy policy{maxRetries, backoff ? RetryPolicy::Backoff(&RetryPolicy::standardBackoff) : nullptr};
        registry->registerJob(key, RegisteredJob{handler, policy, interval, requiresInternet});
    }
    void enqueue(const JobEntity &j) {
        runTask(engine->enqueue(j));
        // Lets the work set off by the enqueue finish before the test looks at the row.
        drainEvents();
    }

    // Has to stay above the engine: members are initialised in declaration order, and the engine's
    // constructor is given this pointer.
    std::shared_ptr<JobHandlerRegistry> registry;
    std::shared_ptr<JobEngine> engine;
    std::shared_ptr<ScriptedHandler> handler;
};

TEST_F(JobEngineTest, aFailingJobRunsAtTheBackOffLadderThenFailsOnce) {
    registerKey(JobKey::delete_remote_lock_register, 3);
    handler->failWith = [] { throw ApiError(QStringLiteral("recusado"), 500); };
    enqueue(job(QStringLiteral("j"), JobKey::delete_remote_lock_register, at(0)));
    runFor(30);
    // The waits double, 2, 4 and 8 seconds, each counted from the run before: 0, 2, 6, 14. Three
    // retries therefore mean four runs.
    EXPECT_EQ(handler->calls, (std::vector<QDateTime>{at(0), at(2), at(6), at(14)}));
    EXPECT_EQ(handler->attemptsSeen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(handler->onFailureCalls, 1);
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("failed"));
    // The last failure is not added to the count: the fourth run saw 3 and the row keeps 3.
    // onFailure is called for that final failure only, not for the three that were retried.
    EXPECT_EQ(stored(QStringLiteral("j"))->attempts, 3);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(JobEngineTest, withoutRetriesTheFirstFailureIsFinalEvenWhenOnFailureThrows) {
    const LogCapture log;
    registerKey(JobKey::print_order, 0);
    handler->failWith = [] { throw std::runtime_error("sem papel"); };
    // The callback's own exception must be logged and swallowed; if it escaped, the row might
    // never be marked failed.
    handler->onFailureThrows = true;
    enqueue(job(QStringLiteral("j"), JobKey::print_order, at(0)));
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(handler->onFailureCalls, 1);
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("failed"));
    EXPECT_TRUE(log.contains(QStringLiteral("(JOBS): Job execution failed: print_order j")));
    EXPECT_TRUE(log.contains(QStringLiteral("(JOBS): onFailure callback failed for job: print_order j")));
}

TEST_F(JobEngineTest, aRecurringJobGoesBackToPendingAfterSuccessAndAfterFailure) {
    // No retries, but an interval of one hour: the interval decides what happens after a run, so
    // this job never ends as completed or failed.
    registerKey(JobKey::terminal_checkin, 0, false, std::chrono::hours(1));
    enqueue(job(QStringLiteral("terminal_checkin"), JobKey::terminal_checkin, at(0)));
    StoredJob s = *stored(QStringLiteral("terminal_checkin"));
    EXPECT_EQ(s.status, QStringLiteral("pending"));
    EXPECT_EQ(s.attempts, 0);
    EXPECT_EQ(s.scheduledAt, at(3600));

    handler->failWith = [] { throw std::runtime_error("falhou"); };
    // Nothing calls tick here: reaching at(3600) has to fire the timer that the engine set for the
    // next round.
    time.advance(std::chrono::hours(1));
    drainEvents();
    ASSERT_EQ(handler->calls.size(), 2u);
    s = *stored(QStringLiteral("terminal_checkin"));
    EXPECT_EQ(s.status, QStringLiteral("pending"));
    EXPECT_EQ(s.attempts, 0);
    // The failed round still moves the schedule one interval on, from 3600 to 7200, and attempts
    // goes back to 0. onFailure is called all the same, so a handler of a recurring job can see it
    // once per failed round.
    EXPECT_EQ(s.scheduledAt, at(7200));
    EXPECT_EQ(handler->onFailureCalls, 1);
}

TEST_F(JobEngineTest, offlineJobsParkWithoutSpendingAttemptsAndRunWhenTheNetworkReturns) {
    registerKey(JobKey::delete_remote_mesa, 8, true, std::nullopt, true);
    connectivity->stable.setValue(false);
    JobEntity j = job(QStringLiteral("j"), JobKey::delete_remote_mesa, at(0));
    // Starting from 2 rather than 0 shows that parking keeps the count, neither raising nor
    // resetting it.
    j.attempts = 2;
    enqueue(j);
    EXPECT_TRUE(handler->calls.empty());
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("waiting_network"));
    EXPECT_EQ(stored(QStringLiteral("j"))->attempts, 2);

    connectivity->stable.setValue(true);
    time.advance(5s);
    // Parked jobs are not pending, so an ordinary pass would not pick them up; this call wakes
    // them and runs them. The 5 s step makes the time of the run show that it happened after the
    // return of the network.
    runTask(engine->onNetworkRestored());
    EXPECT_EQ(handler->calls, (std::vector<QDateTime>{at(5)}));
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("completed"));
}

TEST_F(JobEngineTest, aConnectionErrorParksOnlyJobsThatNeedTheInternet) {
    registerKey(JobKey::delete_remote_mesa, 8, true, std::nullopt, true);
    registerKey(JobKey::print_order, 2);
    // Both jobs fail with the same error, so the only thing that can tell them apart is the
    // requiresInternet flag of their registration.
    handler->failWith = [] { throw ConnectionError(QStringLiteral("sem rede")); };
    enqueue(job(QStringLiteral("rede"), JobKey::delete_remote_mesa, at(0)));
    enqueue(job(QStringLiteral("local"), JobKey::print_order, at(0)));
    EXPECT_EQ(stored(QStringLiteral("rede"))->status, QStringLiteral("waiting_network"));
    EXPECT_EQ(stored(QStringLiteral("rede"))->attempts, 0);
    EXPECT_EQ(stored(QStringLiteral("local"))->status, QStringLiteral("pending"));
    // For a job that doesn't need the internet, a connection error is an ordinary failure: it uses
    // one of the two retries.
    EXPECT_EQ(stored(QStringLiteral("local"))->attempts, 1);
}

TEST_F(JobEngineTest, anExpiredJobIsLockedThenExpiredWithoutRunning) {
    registerKey(JobKey::delete_remote_lock_register, 3, true, std::nullopt, true);
    JobEntity j = job(QStringLiteral("j"), JobKey::delete_remote_lock_register, at(0));
    j.expiresAt = at(0); // expires at the exact moment
    enqueue(j);
    EXPECT_TRUE(handler->calls.empty());
    const StoredJob s = *stored(QStringLiteral("j"));
    EXPECT_EQ(s.status, QStringLiteral("expired"));
    // The limit is inclusive, so a job whose expiry equals now is already expired. Marking it
    // expired clears the lock and stamps the finish time.
    EXPECT_FALSE(s.lockedAt.has_value());
    EXPECT_EQ(s.finishedAt, at(0));
}

TEST_F(JobEngineTest, aConnectionFailurePastTheExpiryExpiresTheJob) {
    registerKey(JobKey::delete_remote_lock_register, 3, true, std::nullopt, true);
    handler->failWith = [this] {
        // The job starts at 0, before its expiry at 15, and so passes the first check. The handler
        // then moves the clock to 20 before it fails, so expiry has to be checked again before
        // parking; otherwise a dead job would wait for the network.
        time.setNow(at(20));
        throw ConnectionError(QStringLiteral("sem rede"));
    };
    JobEntity j = job(QStringLiteral("j"), JobKey::delete_remote_lock_register, at(0));
    j.expiresAt = at(15);
    enqueue(j);
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("expired"));
}

TEST_F(JobEngineTest, noHandlerFailsTheJobUnlockedAndAnUnknownKeyDeletesTheRow) {
    const LogCapture log;
    enqueue(job(QStringLiteral("sem-handler"), JobKey::print_checkout, at(0)));
    const StoredJob s = *stored(QStringLiteral("sem-handler"));
    EXPECT_EQ(s.status, QStringLiteral("failed"));
    // markFailed leaves a lock in place, so an empty lockedAt means the job was never locked: the
    // engine looks for the handler before it takes the job.
    EXPECT_FALSE(s.lockedAt.has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("(JOBS): No handler registered for job key: JobKey.print_checkout")));

    // The row is written behind the engine's back, since an unknown key can't be enqueued by name,
    // and so needs an explicit tick. The row is deleted rather than failed, and the log line with
    // its payload is the trace that remains.
    exec(QStringLiteral("INSERT INTO jobs (id, \"key\", payload, scheduled_at, status, priority, created_at) "
                        "VALUES ('velho', 'imprimir_tudo', '{\"a\":1}', ?, 'pending', 2, ?)"),
         {at(0).toSecsSinceEpoch(), at(0).toSecsSinceEpoch()});
    runTask(engine->tick());
    EXPECT_FALSE(stored(QStringLiteral("velho")).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("(JOBS): Deleted job with unknown key: {\"a\":1}")));
}

TEST_F(JobEngineTest, aMissingDependencyParksAndAThrowingCanRunCountsAsAFailure) {
    registerKey(JobKey::emitir_nota_from_venda, 4, true, std::nullopt, true);
    handler->ready = false;
    enqueue(job(QStringLiteral("espera"), JobKey::emitir_nota_from_venda, at(0)));
    EXPECT_EQ(stored(QStringLiteral("espera"))->status, QStringLiteral("waiting_dependency"));
    EXPECT_EQ(stored(QStringLiteral("espera"))->attempts, 0);
    // Parking for a dependency clears the lock and costs no attempt; the job waits for a wake
    // instead of a retry time.
    EXPECT_FALSE(stored(QStringLiteral("espera"))->lockedAt.has_value());

    handler->canRunThrows = true;
    enqueue(job(QStringLiteral("quebra"), JobKey::emitir_nota_from_venda, at(0)));
    EXPECT_TRUE(handler->calls.empty());
    EXPECT_EQ(stored(QStringLiteral("quebra"))->status, QStringLiteral("pending"));
    EXPECT_EQ(stored(QStringLiteral("quebra"))->attempts, 1);
    // The work never ran, yet the exception from canRun takes the usual retry path: one attempt
    // used and the first back-off step of 2 s.
    EXPECT_EQ(stored(QStringLiteral("quebra"))->scheduledAt, at(2));
}

// Fails the first markCompleted and markFailed, as a database that breaks in the middle of a pass.
class BreakingRepository final : public JobRepository {
public:
    explicit BreakingRepository(std::shared_ptr<JobRepository> inner) : m(std::move(inner)) {}
    // Holds until the test clears it, however many calls come. It covers only the two final marks,
    // so finding and locking jobs still work and the failure comes after the handler has run.
    bool broken = true;
    /// What breaks is the disk's room, as SQLite says it; the hand-back to pending breaks too.
    bool spaceFull = false;
    // The plain forwarders hand over the inner repository's task as it is, so whatever isn't made
    // to fail behaves just like the real table.
    QCoro::Task<> add(JobEntity j) override { return m->add(j); }
    QCoro::Task<std::optional<JobEntity>> getByKey(JobKey k) override { return m->getByKey(k); }
    QCoro::Task<std::vector<JobEntity>> findRunnableJobs(QDateTime n, int l) override {
        return m->findRunnableJobs(n, l);
    }
    QCoro::Task<std::optional<JobEntity>> findNextPendingJob() override { return m->findNextPendingJob(); }
    QCoro::Task<bool> tryMarkRunning(QString id) override { return m->tryMarkRunning(id); }
    QCoro::Task<> markCompleted(QString id) override {
        // This method is not a coroutine, so the exception leaves the call itself, before any task
        // exists. A caller that awaits the call in one expression sees it at the same place.
        if (broken) fail();
        return m->markCompleted(id);
    }
    QCoro::Task<> markFailed(QString id) override {
        if (broken) fail();
        return m->markFailed(id);
    }
    QCoro::Task<> markExpired(QString id) override { return m->markExpired(id); }
    QCoro::Task<> markWaitingNetwork(QString id) override { return m->markWaitingNetwork(id); }
    QCoro::Task<> markWaitingDependency(QString id) override { return m->markWaitingDependency(id); }
    QCoro::Task<> reschedule(QString id, int a, QDateTime s) override {
        // Tied to spaceFull and not to broken, so an ordinary database error still lets the engine
        // hand its job back, while a full disk blocks that as well.
        if (spaceFull) fail();
        return m->reschedule(id, a, s);
    }
    QCoro::Task<> deleteJob(QString id) override { return m->deleteJob(id); }
    QCoro::Task<bool> hasQueuedJob(JobKey k, QString v) override { return m->hasQueuedJob(k, v); }
    QCoro::Task<int> wakeWaitingNetworkJobs(QDateTime n) override { return m->wakeWaitingNetworkJobs(n); }
    Stream<QSet<QString>> watchWaitingDependencyVendaIds(JobKey k) override {
        return m->watchWaitingDependencyVendaIds(k);
    }
    QCoro::Task<int> wakeWaitingDependencyJobsByVendasIds(QDateTime n, JobKey k, QSet<QString> v) override {
        return m->wakeWaitingDependencyJobsByVendasIds(n, k, v);
    }
    QCoro::Task<> recoverStuckRunningJobs(std::chrono::minutes o) override { return m->recoverStuckRunningJobs(o); }
    QCoro::Task<> cleanupCompleted(QDateTime b) override { return m->cleanupCompleted(b); }
    QCoro::Task<> cleanupFailed(QDateTime b) override { return m->cleanupFailed(b); }

private:
    // The type of the exception is what matters: SQLITE_FULL is what the engine recognises as lack
    // of space, while StateError stands for other database errors and aborts the pass.
    void fail() const {
        if (spaceFull) throw sql::SqlError(SQLITE_FULL, QStringLiteral("database or disk is full"), QStringLiteral("x"));
        throw StateError(QStringLiteral("disco cheio"));
    }
    std::shared_ptr<JobRepository> m;
};

TEST_F(JobEngineTest, aPassAbortedByTheDatabaseHandsItsLockedJobBackToPending) {
    auto breaking = std::make_shared<BreakingRepository>(repo);
    auto fragile = std::make_shared<JobEngine>(breaking, registry, time, time);
    registerKey(JobKey::print_order, 0);
    add(job(QStringLiteral("j"), JobKey::print_order, at(0)));
    // The handler succeeds, but its result can't be recorded, so the error reaches the caller of
    // tick. The locked row must still go back to pending, or it would sit in running until stuck
    // jobs are recovered.
    EXPECT_ANY_THROW(runTask(fragile->tick()));
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("pending"));

    breaking->broken = false;
    // The handler's work was done in the first pass and is done again here, so a handler has to
    // cope with running twice for one job.
    runTask(fragile->tick());
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("completed"));
}

// Waits on virtual time inside its work, so a pass stays under way.
class SlowHandler final : public JobHandler {
public:
    explicit SlowHandler(Scheduler &scheduler) : m_scheduler(scheduler) {}
    int runs = 0;
    QCoro::Task<> call(JobEntity) override {
        // Counted before the sleep, so a test can see that the work has started while the pass is
        // still waiting.
        ++runs;
        co_await m_scheduler.sleep(std::chrono::seconds(1));
    }

private:
    // Only a reference: the scheduler, here the fixture's time, has to outlive the handler and its
    // sleeping coroutine.
    Scheduler &m_scheduler;
};

TEST_F(JobEngineTest, aTickDuringAPassReturnsAtOnceAndThePassReadsAgain) {
    auto slow = std::make_shared<SlowHandler>(time);
    registry->registerJob(JobKey::print_order, RegisteredJob{slow, RetryPolicy{}, std::nullopt, false});
    add(job(QStringLiteral("a"), JobKey::print_order, at(0)));
    // The task is kept and not awaited: the pass runs at once up to the handler's sleep, which is
    // why runs is already 1 on the next line.
    auto pass = engine->tick();
    EXPECT_EQ(slow->runs, 1);
    add(job(QStringLiteral("b"), JobKey::print_order, at(0)));
    auto second = engine->tick();
    // Being ready at once shows that the second tick did not wait for the pass or start one beside
    // it. It only makes the running pass read the table again, which is how b gets picked up.
    EXPECT_TRUE(second.isReady());
    // One second for each job: b starts its own sleep only when a has finished.
    time.advance(1s);
    time.advance(1s);
    runTask(std::move(pass));
    EXPECT_EQ(slow->runs, 2);
    EXPECT_EQ(stored(QStringLiteral("b"))->status, QStringLiteral("completed"));
}

TEST_F(JobEngineTest, theNextTickTimerFollowsTheEarliestPendingJob) {
    registerKey(JobKey::print_order, 0);
    add(job(QStringLiteral("depois"), JobKey::print_order, at(5)));
    runTask(engine->tick());
    // Nothing was due, so the pass ends by setting a single timer for the pending job at 5 s. At 4
    // s it must not have fired, and once the job is done no timer is left.
    EXPECT_EQ(time.pendingTimers(), 1u);
    time.advance(4s);
    drainEvents();
    EXPECT_TRUE(handler->calls.empty());
    time.advance(1s);
    drainEvents();
    EXPECT_EQ(handler->calls, (std::vector<QDateTime>{at(5)}));
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(JobEngineTest, conditionalEnqueuesStoreNothingWhenTheJobIsThere) {
    add(job(QStringLiteral("fila"), JobKey::print_order, at(60), JobPriority::high, QStringLiteral("v1")));
    // The new job is due now and the queued one only in 60 s, but that makes no difference: a
    // queued job with the same key and sale is enough to drop it. Sale v2 has none queued, so its
    // job is stored.
    runTask(engine->enqueueIfNotEnqueued(job(QStringLiteral("novo"), JobKey::print_order, at(0), JobPriority::high,
                                             QStringLiteral("v1")),
                                         QStringLiteral("v1")));
    EXPECT_FALSE(stored(QStringLiteral("novo")).has_value());
    runTask(engine->enqueueIfNotEnqueued(job(QStringLiteral("outra"), JobKey::print_order, at(60),
                                             JobPriority::high, QStringLiteral("v2")),
                                         QStringLiteral("v2")));
    EXPECT_TRUE(stored(QStringLiteral("outra")).has_value());

    add(job(QStringLiteral("terminal_login"), JobKey::terminal_login, at(0)));
    runTask(repo->markFailed(QStringLiteral("terminal_login")));
    // This check is stricter than the one above: a failed row is no longer queued, yet it still
    // exists under the key and blocks the new job.
    runTask(engine->enqueueIfNotExists(job(QStringLiteral("outro-login"), JobKey::terminal_login, at(0))));
    EXPECT_FALSE(stored(QStringLiteral("outro-login")).has_value());
}

// A write refused for space is not the job's fault and trying it again can't help: the job keeps its
// retries, goes back to pending, and nothing runs until a write succeeds again.
TEST_F(JobEngineTest, aFullDiskParksTheEngineUntilAWriteSucceedsWithoutSpendingTheJobsRetries) {
    // The full-disk state is static and would leak into the tests that follow. A destructor resets
    // it even if this test leaves early through an exception.
    struct DiskBack {
        ~DiskBack() { DiskSpace::reportWritten(); }
    } diskBack;
    // With no retries, one counted failure would mark the job failed for good, so finding it
    // pending with 0 attempts proves that the failure was not counted.
    registerKey(JobKey::print_order, 0);
    auto breaking = std::make_shared<BreakingRepository>(repo);
    // The repository works at first; only the handler reports a full disk, so the job can be
    // handed back to pending straight away.
    breaking->broken = false;
    auto engineOnDisk = std::make_shared<JobEngine>(breaking, registry, time, time);
    handler->failWith = [] { throw sql::SqlError(SQLITE_FULL, QStringLiteral("database or disk is full"), QStringLiteral("x")); };
    add(job(QStringLiteral("j"), JobKey::print_order, at(0)));

    runTask(engineOnDisk->tick());
    EXPECT_EQ(handler->calls.size(), 1u);
    EXPECT_EQ(handler->onFailureCalls, 0);
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("pending"));
    EXPECT_EQ(stored(QStringLiteral("j"))->attempts, 0);
    EXPECT_TRUE(DiskSpace::isFull());
    // A pending job would normally have a timer. None is set while the disk is full, as waking up
    // could achieve nothing.
    EXPECT_EQ(time.pendingTimers(), 0u);

    // Nothing is tried again while the disk is full, however much time passes.
    runFor(3600);
    runTask(engineOnDisk->tick());
    EXPECT_EQ(handler->calls.size(), 1u);

    // Even recording the failure fails now: the job is kept in memory, handed back once there is room.
    handler->failWith = {};
    DiskSpace::reportWritten();
    breaking->broken = true;
    breaking->spaceFull = true;
    // The handler succeeds this time, but markCompleted and then the hand-back through reschedule
    // are refused, so the row is stuck in running while the engine remembers it.
    runTask(engineOnDisk->tick());
    EXPECT_EQ(handler->calls.size(), 2u);
    EXPECT_TRUE(DiskSpace::isFull());
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("running"));

    breaking->broken = false;
    breaking->spaceFull = false;
    DiskSpace::reportWritten();
    // The engine first hands the remembered job back and then runs it again: the third call, after
    // the refused error and the unrecorded success. Attempts is still 0 at the end.
    runTask(engineOnDisk->tick());
    EXPECT_EQ(handler->calls.size(), 3u);
    EXPECT_EQ(stored(QStringLiteral("j"))->status, QStringLiteral("completed"));
    EXPECT_EQ(stored(QStringLiteral("j"))->attempts, 0);
}

TEST_F(JobEngineTest, aStoppedEngineRunsNothingMore) {
    registerKey(JobKey::print_order, 0);
    add(job(QStringLiteral("depois"), JobKey::print_order, at(5)));
    runTask(engine->tick());
    // Stopping cancels the timer set for at(5), and it is final for this engine: neither the
    // passing of that moment nor a direct tick runs the job.
    engine->stop();
    EXPECT_EQ(time.pendingTimers(), 0u);
    runFor(10);
    runTask(engine->tick());
    EXPECT_TRUE(handler->calls.empty());
}

} // namespace
} // namespace pdv
