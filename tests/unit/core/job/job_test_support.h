/*
 * Gives job tests a real database, a clock that moves on demand and a handler whose behaviour is
 * scripted. A test derives from the fixture, puts jobs in through the repository, steps time
 * forward and reads the rows back with plain SQL. Queued work runs when events are drained, which
 * runFor does after each second. The connectivity service and the job engine sit in process-wide
 * slots, which the fixture clears at its end.
 */
#pragma once

#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"
#include "database/local_db/app_database.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "support/run_task.h"
#include "fakes/fake_connectivity.h"
#include "fakes/fixed_database_source.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace pdv::test {

using namespace std::chrono_literals;

/// A handler that records when it ran and fails as told.
class ScriptedHandler final : public JobHandler {
public:
    explicit ScriptedHandler(const Clock &clock) : m_clock(clock) {}
    std::vector<QDateTime> calls;
    std::vector<int> attemptsSeen;
    /// Thrown by each call while set.
    std::function<void()> failWith;
    bool ready = true;
    bool canRunThrows = false;
    bool onFailureThrows = false;
    int onFailureCalls = 0;

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override {
        // The time and the attempt number are recorded before failWith gets its turn, so failed
        // attempts show up in both lists.
        calls.push_back(m_clock.now());
        attemptsSeen.push_back(job.attempts);
        // A failWith that returns without throwing lets the call succeed. Inside a coroutine the
        // exception is kept in the task and reaches whoever awaits it.
        if (failWith) failWith();
        co_return;
    }
    [[nodiscard]] QCoro::Task<bool> canRun(JobEntity) override {
        if (canRunThrows) throw std::runtime_error("canRun quebrou");
        co_return ready;
    }
    [[nodiscard]] QCoro::Task<> onFailure(JobEntity, std::exception_ptr) override {
        // Counted before the throw, so a failing onFailure is still seen to have run.
        ++onFailureCalls;
        if (onFailureThrows) throw std::runtime_error("onFailure quebrou");
        co_return;
    }

private:
    const Clock &m_clock;
};

/// What the engine's warnings and errors say, caught from Qt's message handler.
class LogCapture {
public:
    LogCapture() {
        // The list outlives each capture, so lines left by an earlier test have to go before the
        // handler is installed.
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] bool contains(const QString &text) const {
        return std::any_of(lines().begin(), lines().end(), [&](const QString &l) { return l.contains(text); });
    }

private:
    // Qt takes a plain function pointer with no user data, so the lines must live in static
    // storage for handler to reach them.
    static QStringList &lines() {
        static QStringList all;
        return all;
    }
    // Messages of every level are kept, and none is passed on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler m_previous = nullptr;
};

/// The stored columns of one job row that the tests look at.
struct StoredJob {
    QString status;
    int attempts = 0;
    QDateTime scheduledAt;
    std::optional<QDateTime> lockedAt;
    std::optional<QDateTime> finishedAt;
    qint64 priority = 0;
};

/// A real database in a temporary folder, virtual time from 2026-03-10 12:00 local, a published
/// connectivity (stably online) and a repository over the database.
class JobDbFixture : public ::testing::Test {
protected:
    JobDbFixture()
        : time(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0), Qt::LocalTime)),
          db(std::make_shared<AppDatabase>(sql::Database::fileFactory(dir.filePath(QStringLiteral("app.db"))), time)),
          repo(std::make_shared<JobDbRepository>(db)), connectivity(std::make_shared<FakeConnectivity>()) {
        TovraAppServices::setConnectivityService(connectivity);
    }
    ~JobDbFixture() override {
        TovraAppServices::setConnectivityService(nullptr);
        TovraAppServices::setJobEngine(nullptr);
        // Runs what is still queued while the database, repository and clock exist; members are
        // destroyed after this body ends.
        drainEvents();
    }

    [[nodiscard]] QDateTime at(int secondsFromStart) const {
        // Counts from the fixture's fixed start and not from the current virtual time: at(90) is
        // 12:01:30 however far time has moved.
        return QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0), Qt::LocalTime).addSecs(secondsFromStart);
    }
    [[nodiscard]] JobEntity job(const QString &id, JobKey key, QDateTime scheduledAt,
                                JobPriority priority = JobPriority::normal, const QString &vendaId = {}) const {
        JobEntity j;
        j.id = id;
        j.key = key;
        j.scheduledAt = std::move(scheduledAt);
        j.priority = priority;
        // With no vendaId the payload stays as JobEntity makes it, instead of holding an empty id.
        if (!vendaId.isEmpty()) {
            Json payload = Json::object();
            payload["vendaId"] = vendaId;
            j.payload = sql::JsonMap(payload);
        }
        return j;
    }
    void add(const JobEntity &j) { runTask(repo->add(j)); }
    void exec(const QString &sql, const sql::SqlParams &params = {}) { runTask(db->execute(sql, params)); }
    [[nodiscard]] std::optional<StoredJob> stored(const QString &id) {
        const auto rows = runTask(db->select(
            QStringLiteral("SELECT status, attempts, scheduled_at, locked_at, finished_at, priority FROM jobs "
                           "WHERE id = ?"),
            {id}));
        if (rows.empty()) return std::nullopt;
        const auto &r = rows.front();
        // The columns hold whole seconds since the epoch, so milliseconds don't survive the round
        // trip. Inside this method the lambda's name hides the fixture's clock.
        const auto time = [&](int i) -> std::optional<QDateTime> {
            if (r.at(i).isNull()) return std::nullopt;
            return QDateTime::fromSecsSinceEpoch(r.at(i).toInt(), Qt::LocalTime);
        };
        // The indexes follow the column order of the SELECT above, so the two must change
        // together.
        return StoredJob{r.at(0).toText(), int(r.at(1).toInt()), *time(2), time(3), time(4), r.at(5).toInt()};
    }
    [[nodiscard]] qint64 count() { return runTask(db->select(QStringLiteral("SELECT count(*) FROM jobs"))).at(0).at(0).toInt(); }
    /// Moves virtual time second by second, letting each queued pass run at its own second.
    void runFor(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // One jump of several seconds would show queued work just the final time. runFor(3)
            // makes three steps and drains three times; runFor(0) drains nothing.
            time.advance(1s);
            drainEvents();
        }
    }

    // Members are built in this order and released in reverse: the folder must exist before the
    // database file is placed in it, and the fixture lets go of repo and db before the folder is
    // removed.
    QTemporaryDir dir;
    VirtualTime time;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<JobDbRepository> repo;
    std::shared_ptr<FakeConnectivity> connectivity;
};

} // namespace pdv::test
