/*
 * Checks what the job repository does to the rows of the jobs table: which rows it gives out and
 * in what order, how a lock is taken, how each mark moves a row between states, and how parked,
 * stuck and old rows are dealt with. A test stores rows with add, drives the repository's
 * coroutines to their end with runTask, and reads the row back with stored, so the assertions look
 * at columns. Time is the fixture's clock, moved by hand, and at(n) lies n seconds from its start.
 * Rows in a state that the repository calls can't easily produce are written with plain SQL.
 */
#include "job_test_support.h"

namespace pdv {
namespace {

using namespace test;

class JobDbRepositoryTest : public JobDbFixture {};

TEST_F(JobDbRepositoryTest, runnableJobsComeTenAtATimeByPriorityThenSchedule) {
    // The second number is the schedule in seconds from now, so all twelve rows are due. The list
    // is shuffled on purpose: neither insertion order nor schedule alone gives the expected
    // result.
    const std::vector<std::pair<JobPriority, int>> jobs{
        {JobPriority::low, -50},    {JobPriority::normal, -40}, {JobPriority::high, -30}, {JobPriority::low, -60},
        {JobPriority::normal, -45}, {JobPriority::high, -35},   {JobPriority::low, -10},  {JobPriority::normal, -5},
        {JobPriority::high, -1},    {JobPriority::low, -2},     {JobPriority::low, -3},   {JobPriority::normal, 0}};
    for (size_t i = 0; i < jobs.size(); ++i) {
        add(job(QStringLiteral("j%1").arg(i), JobKey::print_order, at(jobs[i].second), jobs[i].first));
    }
    // High priority but not due: at(5) lies beyond the limit of now plus 900 ms. If priority were
    // applied without the due check, this row would come first.
    add(job(QStringLiteral("futuro"), JobKey::print_order, at(5), JobPriority::high));

    QStringList ids;
    for (const JobEntity &j : runTask(repo->findRunnableJobs(time.now().addMSecs(900), 10))) ids << j.id;
    // High rows come first by schedule (-35, -30, -1), then normal (-45, -40, -5, 0), then low
    // (-60, -50, -10). That makes ten, so the low rows j10 (-3) and j9 (-2) are cut although they
    // were due before j11.
    EXPECT_EQ(ids, QStringList({"j5", "j2", "j8", "j4", "j1", "j7", "j11", "j3", "j0", "j6"}));
}

// Neither job is due, so the runnable query is empty while the next-pending query still answers.
// The latter must ignore priority: the low job at 5 s comes before the high one at 60 s, and a
// wake-up time taken from the high job would come 55 s late.
TEST_F(JobDbRepositoryTest, theNextPendingJobIsTheEarliestWhateverItsPriority) {
    add(job(QStringLiteral("alta"), JobKey::print_order, at(60), JobPriority::high));
    add(job(QStringLiteral("baixa"), JobKey::print_order, at(5), JobPriority::low));
    EXPECT_TRUE(runTask(repo->findRunnableJobs(time.now(), 10)).empty());
    EXPECT_EQ(runTask(repo->findNextPendingJob())->id, QStringLiteral("baixa"));
}

TEST_F(JobDbRepositoryTest, eachMarkSetsAndClearsItsOwnColumns) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<>(JobDbRepository &, QString)> mark;
        const char *status;
        bool finished;
        // Whether locked_at survives the mark. Completed, failed and rescheduled rows keep it;
        // expired and both waiting states clear it.
        bool lockKept;
    };
    const std::vector<Case> cases{
        {"completed", [](JobDbRepository &r, QString id) { return r.markCompleted(id); }, "completed", true, true},
        {"failed", [](JobDbRepository &r, QString id) { return r.markFailed(id); }, "failed", true, true},
        {"expired", [](JobDbRepository &r, QString id) { return r.markExpired(id); }, "expired", true, false},
        {"network", [](JobDbRepository &r, QString id) { return r.markWaitingNetwork(id); }, "waiting_network",
         false, false},
        {"dependency", [](JobDbRepository &r, QString id) { return r.markWaitingDependency(id); },
         "waiting_dependency", false, false},
        {"reschedule", [this](JobDbRepository &r, QString id) { return r.reschedule(id, 2, at(600)); }, "pending",
         false, true},
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.name);
        add(job(id, JobKey::print_order, at(0)));
        // Locking first gives locked_at a value, without which a mark that clears the column would
        // look the same as one that leaves it alone.
        ASSERT_TRUE(runTask(repo->tryMarkRunning(id)));
        // Separates the time of the lock from the time of the mark, so finishedAt can only equal
        // now if the mark itself wrote it.
        time.advance(10s);
        runTask(c.mark(*repo, id));
        const StoredJob s = *stored(id);
        EXPECT_EQ(s.status, QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(s.finishedAt.has_value(), c.finished) << c.name;
        if (c.finished) {
            EXPECT_EQ(s.finishedAt, time.now()) << c.name;
        }
        EXPECT_EQ(s.lockedAt.has_value(), c.lockKept) << c.name;
    }
    // Only reschedule takes an attempt count and a new time. Both differ from what the row was
    // added with, so finding 2 and at(600) proves they were written.
    const StoredJob rescheduled = *stored(QStringLiteral("reschedule"));
    EXPECT_EQ(rescheduled.attempts, 2);
    EXPECT_EQ(rescheduled.scheduledAt, at(600));
}

TEST_F(JobDbRepositoryTest, aJobIsLockedOnlyWhilePending) {
    add(job(QStringLiteral("a"), JobKey::print_order, at(0)));
    EXPECT_TRUE(runTask(repo->tryMarkRunning(QStringLiteral("a"))));
    EXPECT_EQ(stored(QStringLiteral("a"))->lockedAt, time.now());
    // The lock is a conditional update: a row already running gives false, and so does an id that
    // isn't stored. Neither case throws, so callers have to look at the result before they run the
    // job.
    EXPECT_FALSE(runTask(repo->tryMarkRunning(QStringLiteral("a"))));
    EXPECT_FALSE(runTask(repo->tryMarkRunning(QStringLiteral("nenhum"))));
    EXPECT_EQ(stored(QStringLiteral("a"))->status, QStringLiteral("running"));
}

TEST_F(JobDbRepositoryTest, queuedJobsArePendingOrParkedAndMatchTheirSale) {
    add(job(QStringLiteral("rodando"), JobKey::print_order, at(0), JobPriority::high, QStringLiteral("v1")));
    ASSERT_TRUE(runTask(repo->tryMarkRunning(QStringLiteral("rodando"))));
    add(job(QStringLiteral("feito"), JobKey::print_order, at(0), JobPriority::high, QStringLiteral("v1")));
    runTask(repo->markCompleted(QStringLiteral("feito")));
    // An empty sale id matches jobs of whatever sale. The answer is still false here because one
    // row is running and the other completed, and neither counts as queued.
    EXPECT_FALSE(runTask(repo->hasQueuedJob(JobKey::print_order, {})));

    add(job(QStringLiteral("parado"), JobKey::print_order, at(0), JobPriority::high, QStringLiteral("v2")));
    runTask(repo->markWaitingNetwork(QStringLiteral("parado")));
    add(job(QStringLiteral("sem-venda"), JobKey::print_checkout, at(0)));
    EXPECT_TRUE(runTask(repo->hasQueuedJob(JobKey::print_order, {})));
    EXPECT_TRUE(runTask(repo->hasQueuedJob(JobKey::print_order, QStringLiteral("v2"))));
    EXPECT_FALSE(runTask(repo->hasQueuedJob(JobKey::print_order, QStringLiteral("v1"))));
    // The print_checkout job is queued but has no sale, so asking for a specific sale must not
    // match it.
    EXPECT_FALSE(runTask(repo->hasQueuedJob(JobKey::print_checkout, QStringLiteral("v2"))));
}

TEST_F(JobDbRepositoryTest, dependencyWakeMovesOnlyTheParkedJobsOfTheGivenSales) {
    for (const char *venda : {"v1", "v2"}) {
        const QString id = QStringLiteral("nota-") + QString::fromLatin1(venda);
        add(job(id, JobKey::emitir_nota_from_venda, at(0), JobPriority::normal, QString::fromLatin1(venda)));
        ASSERT_TRUE(runTask(repo->tryMarkRunning(id)));
        // Parking follows a lock, as in an engine pass, so both rows start from the state a real
        // wake would find.
        runTask(repo->markWaitingDependency(id));
    }
    // Same sale as nota-v1 but another key, to show that the wake filters on the key as well as on
    // the sale.
    add(job(QStringLiteral("outra"), JobKey::solicita_emissao_fiscal_venda, at(0), JobPriority::normal,
            QStringLiteral("v1")));
    runTask(repo->markWaitingDependency(QStringLiteral("outra")));

    // An empty set of sales wakes nothing; it does not mean every sale, unlike the empty id in
    // hasQueuedJob.
    EXPECT_EQ(runTask(repo->wakeWaitingDependencyJobsByVendasIds(at(30), JobKey::emitir_nota_from_venda, {})), 0);
    EXPECT_EQ(runTask(repo->wakeWaitingDependencyJobsByVendasIds(at(30), JobKey::emitir_nota_from_venda,
                                                                 {QStringLiteral("v9")})),
              0);
    EXPECT_EQ(runTask(repo->wakeWaitingDependencyJobsByVendasIds(at(30), JobKey::emitir_nota_from_venda,
                                                                 {QStringLiteral("v1")})),
              1);
    EXPECT_EQ(stored(QStringLiteral("nota-v1"))->status, QStringLiteral("pending"));
    // The woken row takes the time passed to the wake as its new schedule, replacing at(0).
    EXPECT_EQ(stored(QStringLiteral("nota-v1"))->scheduledAt, at(30));
    EXPECT_EQ(stored(QStringLiteral("nota-v2"))->status, QStringLiteral("waiting_dependency"));
    EXPECT_EQ(stored(QStringLiteral("outra"))->status, QStringLiteral("waiting_dependency"));
}

TEST_F(JobDbRepositoryTest, theDependencyWatchGivesTheParkedSalesOfTheKey) {
    // Declared before the subscription, so it is destroyed after it and the callback never writes
    // to a dead vector.
    std::vector<QSet<QString>> seen;
    const Subscription sub = repo->watchWaitingDependencyVendaIds(JobKey::emitir_nota_from_venda)
                                 .listen([&](const QSet<QString> &ids) { seen.push_back(ids); });
    // Lets the first result arrive while nothing is parked; otherwise the empty set expected at
    // the front might not be seen.
    drainEvents();
    add(job(QStringLiteral("a"), JobKey::emitir_nota_from_venda, at(0), JobPriority::normal, QStringLiteral("v1")));
    // Parked under the same key but without a sale, so it must add nothing to the set.
    add(job(QStringLiteral("b"), JobKey::emitir_nota_from_venda, at(0)));
    runTask(repo->markWaitingDependency(QStringLiteral("a")));
    runTask(repo->markWaitingDependency(QStringLiteral("b")));
    drainEvents();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().isEmpty());
    // Only the first and last sets are checked, since how many arrive in between is not part of
    // the contract.
    EXPECT_EQ(seen.back(), QSet<QString>({QStringLiteral("v1")}));
}

TEST_F(JobDbRepositoryTest, networkWakeAndStuckRecovery) {
    add(job(QStringLiteral("rede"), JobKey::terminal_checkin, at(-100)));
    runTask(repo->markWaitingNetwork(QStringLiteral("rede")));
    EXPECT_EQ(runTask(repo->wakeWaitingNetworkJobs(at(0))), 1);
    EXPECT_EQ(stored(QStringLiteral("rede"))->status, QStringLiteral("pending"));

    for (const auto &[id, minutesAgo] : {std::pair{"31", 31}, std::pair{"29", 29}}) {
        add(job(QString::fromLatin1(id), JobKey::print_order, at(0)));
        // Turning the clock back before locking gives an old locked_at: 31 minutes is at(-1860)
        // and 29 minutes is at(-1740). The job's schedule, at(0), is then still ahead, which shows
        // that tryMarkRunning looks at the status and not at the schedule.
        time.setNow(at(-60 * minutesAgo));
        ASSERT_TRUE(runTask(repo->tryMarkRunning(QString::fromLatin1(id))));
        time.setNow(at(0));
    }
    // The limit falls at at(-1800), between the two locks, so only job 31 goes back to pending,
    // with its lock cleared.
    runTask(repo->recoverStuckRunningJobs(std::chrono::minutes(30)));
    EXPECT_EQ(stored(QStringLiteral("31"))->status, QStringLiteral("pending"));
    EXPECT_FALSE(stored(QStringLiteral("31"))->lockedAt.has_value());
    EXPECT_EQ(stored(QStringLiteral("29"))->status, QStringLiteral("running"));
}

TEST_F(JobDbRepositoryTest, cleanUpDeletesOnlyFinishedRowsBeforeTheCutOff) {
    // Sets status and finished_at directly, because the marks would stamp the current time.
    // Without secondsAgo the column is bound to NULL.
    const auto finished = [&](const char *id, const char *status, std::optional<int> secondsAgo) {
        add(job(QString::fromLatin1(id), JobKey::print_order, at(0)));
        exec(QStringLiteral("UPDATE jobs SET status = ?, finished_at = ? WHERE id = ?"),
             {QString::fromLatin1(status),
              secondsAgo ? sql::SqlValue(at(-*secondsAgo).toSecsSinceEpoch()) : sql::SqlValue(),
              QString::fromLatin1(id)});
    };
    finished("completo-velho", "completed", 100);
    finished("completo-novo", "completed", 10);
    finished("falho-velho", "failed", 100);
    finished("expirado-velho", "expired", 100);
    // A failed row without a finish time has no age to compare with the cut-off, so it stays.
    finished("falho-sem-fim", "failed", std::nullopt);
    // Old enough to go, but its status is not a finished one: the age alone must not delete a row.
    finished("pendente", "pending", 100);
    runTask(repo->cleanupCompleted(at(-50)));
    runTask(repo->cleanupFailed(at(-50)));
    for (const char *gone : {"completo-velho", "falho-velho", "expirado-velho"}) {
        EXPECT_FALSE(stored(QString::fromLatin1(gone)).has_value()) << gone;
    }
    for (const char *kept : {"completo-novo", "falho-sem-fim", "pendente"}) {
        EXPECT_TRUE(stored(QString::fromLatin1(kept)).has_value()) << kept;
    }
}

TEST_F(JobDbRepositoryTest, unknownStoredNamesFallBackWithAWarning) {
    const LogCapture log;
    // Raw SQL is needed because the typed enums can't express an unknown key, status or weight.
    // The key column is quoted as it is an SQL keyword.
    exec(QStringLiteral("INSERT INTO jobs (id, \"key\", payload, scheduled_at, status, priority, created_at) "
                        "VALUES ('x', 'imprimir_tudo', '{}', ?, 'parado', 0, ?)"),
         {at(0).toSecsSinceEpoch(), at(0).toSecsSinceEpoch()});
    const auto rows = runTask(db->run([&](sql::Connection &c) { return db->jobs().select(c); }));
    const JobEntity entity = JobDbRepository::toEntity(rows.at(0));
    // Each unreadable value falls back on its own and leaves one warning; the row is still
    // returned, so one odd value does not break the whole read.
    EXPECT_EQ(entity.key, JobKey::unknown);
    EXPECT_EQ(entity.status, JobStatus::pending);
    EXPECT_EQ(entity.priority, JobPriority::normal);
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown JobKey: imprimir_tudo")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown JobStatus: parado")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown JobPriority weight: 0")));
}

TEST_F(JobDbRepositoryTest, addRefusesAStoredIdAndGetByKeyRefusesTwoRows) {
    add(job(QStringLiteral("a"), JobKey::terminal_login, at(0)));
    EXPECT_ANY_THROW(add(job(QStringLiteral("a"), JobKey::terminal_login, at(0))));
    EXPECT_EQ(runTask(repo->getByKey(JobKey::terminal_login))->id, QStringLiteral("a"));
    EXPECT_FALSE(runTask(repo->getByKey(JobKey::terminal_checkin)).has_value());
    add(job(QStringLiteral("b"), JobKey::terminal_login, at(0)));
    // Two rows under one key make the lookup ambiguous, so it throws rather than pick one; with no
    // row it gives an empty optional.
    EXPECT_ANY_THROW(runTask(repo->getByKey(JobKey::terminal_login)));
}

} // namespace
} // namespace pdv
