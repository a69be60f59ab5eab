/*
 * Keeps the job queue in the local database's jobs table, and moves each job through its states by
 * updating the status column. A pending job is claimed by tryMarkRunning, then ends as completed,
 * failed or expired, is parked as waiting for the network or a dependency, or returns to pending
 * through reschedule. The wake and recovery methods bring parked or abandoned rows back to
 * pending, and the cleanup methods delete finished ones by age. Work runs through the database's
 * run, transaction or watch, which hand over the connection.
 */
#include "core/job/repositories/job_db_repository.h"

#include "core/print/application/jobs/print_checkout_job_factory.h"
#include "database/local_db/app_database.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <algorithm>

namespace pdv {

namespace {

// Times are stored as whole seconds since the epoch; the filters compare in the same unit.
sql::SqlValue storedTime(const QDateTime &time) { return sql::SqlValue(qint64(time.toMSecsSinceEpoch() / 1000)); }

// The payload entry "vendaId" as text; empty when missing or null.
QString vendaIdOf(const sql::JsonMap &payload) {
    // A string id is returned as it is and another JSON type as its dumped text, so a payload
    // holding the number 42 matches the id "42". Callers treat an empty result as no id.
    const Json &json = payload.json();
    const auto it = json.find("vendaId");
    if (it == json.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<QString>();
    return QString::fromStdString(it->dump());
}

// Running is left out, so a job already claimed does not count as queued. The text has no
// parameters and can be appended to a condition without shifting the bound values.
const QString queuedStatuses = QStringLiteral("status IN ('pending', 'waiting_network', 'waiting_dependency')");

} // namespace

JobDbRepository::JobDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}

// The row's lock and finish times are not passed on to the entity.
JobEntity JobDbRepository::toEntity(const Job &row) {
    JobEntity job;
    job.id = row.id;
    job.key = jobKeyFromName(row.key);
    job.payload = row.payload;
    job.scheduledAt = row.scheduledAt;
    job.status = jobStatusFromName(row.status);
    job.attempts = int(row.attempts);
    job.priority = jobPriorityFromWeight(row.priority);
    job.expiresAt = row.expiresAt;
    return job;
}

void JobDbRepository::write(sql::Connection &c, const JobEntity &job) const {
    m_db->jobs().insert(c, JobsCompanion::insert(job.id, jobKeyName(job.key), job.payload, job.scheduledAt,
                                                 jobStatusName(job.status), jobPriorityWeight(job.priority),
                                                 job.expiresAt, qint64(job.attempts)));
}

QCoro::Task<> JobDbRepository::add(JobEntity job) {
    return m_db->run([&](sql::Connection &c) { write(c, job); });
}

QCoro::Task<std::optional<JobEntity>> JobDbRepository::getByKey(JobKey key) {
    return m_db->run([&](sql::Connection &c) -> std::optional<JobEntity> {
        const auto rows = m_db->jobs().select(c, QStringLiteral("WHERE \"key\" = ?"), {jobKeyName(key)});
        // A key may have many rows in this table, so this lookup suits only keys kept to a single
        // job. A second row of any status, finished ones included, makes it throw.
        if (rows.size() > 1) {
            throw StateError(QStringLiteral("Mais de um job com a chave ") + jobKeyName(key));
        }
        if (rows.empty()) return std::nullopt;
        return toEntity(rows.front());
    });
}

QCoro::Task<std::vector<JobEntity>> JobDbRepository::findRunnableJobs(QDateTime now, int limit) {
    return m_db->run([&](sql::Connection &c) {
        std::vector<JobEntity> jobs;
        // Only pending jobs already due are taken, and priority comes before age: a job of weight
        // 10 due now precedes one of weight 5 due an hour ago. Reading does not claim them;
        // tryMarkRunning does that.
        for (const Job &row : m_db->jobs().select(
                 c, QStringLiteral("WHERE status = 'pending' AND scheduled_at <= ? "
                                   "ORDER BY priority DESC, scheduled_at ASC LIMIT ?"),
                 {storedTime(now), qint64(limit)})) {
            jobs.push_back(toEntity(row));
        }
        return jobs;
    });
}

// Looks at the schedule alone, ignoring priority, and the job found may be overdue or still in the
// future. Parked jobs are not seen, since they have no time at which they become due.
QCoro::Task<std::optional<JobEntity>> JobDbRepository::findNextPendingJob() {
    return m_db->run([&](sql::Connection &c) -> std::optional<JobEntity> {
        const auto rows =
            m_db->jobs().select(c, QStringLiteral("WHERE status = 'pending' ORDER BY scheduled_at ASC LIMIT 1"));
        if (rows.empty()) return std::nullopt;
        return toEntity(rows.front());
    });
}

// The status test sits inside the UPDATE, so checking and claiming are one step. If two callers
// read the same pending job, the first changes one row and gets true; the second matches none,
// gets false and must not run it. The lock time set here is what recoverStuckRunningJobs measures.
QCoro::Task<bool> JobDbRepository::tryMarkRunning(QString id) {
    return m_db->run([&](sql::Connection &c) {
        JobsCompanion values;
        values.status = QStringLiteral("running");
        values.lockedAt = std::optional<QDateTime>(m_db->clock().now());
        return m_db->jobs().update(c, values, QStringLiteral("id = ? AND status = 'pending'"), {id}) > 0;
    });
}

// Matches by id alone, whatever the current status, and an unknown id changes nothing. A companion
// field left unset keeps its column, while one assigned an empty optional clears it; that is why
// clearLock assigns a value instead of skipping the field.
QCoro::Task<> JobDbRepository::setStatus(QString id, QString status, bool finish, bool clearLock) {
    return m_db->run([&](sql::Connection &c) {
        JobsCompanion values;
        values.status = status;
        if (finish) values.finishedAt = std::optional<QDateTime>(m_db->clock().now());
        if (clearLock) values.lockedAt = std::optional<QDateTime>();
        m_db->jobs().update(c, values, QStringLiteral("id = ?"), {id});
    });
}

QCoro::Task<> JobDbRepository::markCompleted(QString id) {
    return setStatus(std::move(id), QStringLiteral("completed"), true, false);
}

QCoro::Task<> JobDbRepository::markFailed(QString id) {
    return setStatus(std::move(id), QStringLiteral("failed"), true, false);
}

QCoro::Task<> JobDbRepository::markExpired(QString id) {
    return setStatus(std::move(id), QStringLiteral("expired"), true, true);
}

QCoro::Task<> JobDbRepository::markWaitingNetwork(QString id) {
    return setStatus(std::move(id), QStringLiteral("waiting_network"), false, true);
}

QCoro::Task<> JobDbRepository::markWaitingDependency(QString id) {
    return setStatus(std::move(id), QStringLiteral("waiting_dependency"), false, true);
}

// Puts the job back to pending with the attempt count and time chosen by the caller. The lock time
// is not touched, but it has no effect while pending, and the next tryMarkRunning overwrites it.
QCoro::Task<> JobDbRepository::reschedule(QString id, int attempts, QDateTime scheduledAt) {
    return m_db->run([&](sql::Connection &c) {
        JobsCompanion values;
        values.status = QStringLiteral("pending");
        values.attempts = qint64(attempts);
        values.scheduledAt = scheduledAt;
        m_db->jobs().update(c, values, QStringLiteral("id = ?"), {id});
    });
}

QCoro::Task<> JobDbRepository::deleteJob(QString id) {
    return m_db->run([&](sql::Connection &c) { m_db->jobs().deleteWhere(c, QStringLiteral("id = ?"), {id}); });
}

// With an empty vendaId, one queued job of the key is enough. Otherwise the id is compared here,
// row by row, because it lives inside the payload; rows without an id never match.
QCoro::Task<bool> JobDbRepository::hasQueuedJob(JobKey key, QString vendaId) {
    return m_db->run([&](sql::Connection &c) {
        const auto rows =
            m_db->jobs().select(c, QStringLiteral("WHERE \"key\" = ? AND ") + queuedStatuses, {jobKeyName(key)});
        if (vendaId.isEmpty()) return !rows.empty();
        return std::any_of(rows.begin(), rows.end(), [&](const Job &row) {
            const QString id = vendaIdOf(row.payload);
            return !id.isEmpty() && id == vendaId;
        });
    });
}

// Moves the schedule to now as well, so that findRunnableJobs, which skips future times, can pick
// the jobs up at once. Returns how many rows were woken.
QCoro::Task<int> JobDbRepository::wakeWaitingNetworkJobs(QDateTime now) {
    return m_db->run([&](sql::Connection &c) {
        JobsCompanion values;
        values.status = QStringLiteral("pending");
        values.scheduledAt = now;
        return int(m_db->jobs().update(c, values, QStringLiteral("status = 'waiting_network'")));
    });
}

Stream<QSet<QString>> JobDbRepository::watchWaitingDependencyVendaIds(JobKey key) {
    // The query holds the database weakly, so the stream does not keep it alive through this
    // capture; once it is gone the result is an empty set.
    const std::weak_ptr<AppDatabase> weak = m_db;
    const QString name = jobKeyName(key);
    return m_db->watch<QSet<QString>>({QStringLiteral("jobs")}, [weak, name](sql::Connection &c) {
        QSet<QString> ids;
        const auto db = weak.lock();
        if (!db) return ids;
        for (const Job &row :
             db->jobs().select(c, QStringLiteral("WHERE status = 'waiting_dependency' AND \"key\" = ?"), {name})) {
            const QString id = vendaIdOf(row.payload);
            if (!id.isEmpty()) ids.insert(id);
        }
        return ids;
    });
}

// Works in two steps: the sale ids are inside the payloads, so matching rows are first found here,
// then updated by job id. Two jobs of the same sale are both woken. Returns the number of rows
// changed, 0 when no ids are given or none match.
QCoro::Task<int> JobDbRepository::wakeWaitingDependencyJobsByVendasIds(QDateTime now, JobKey key,
                                                                      QSet<QString> vendaIds) {
    return m_db->run([&](sql::Connection &c) {
        if (vendaIds.isEmpty()) return 0;
        QStringList ids;
        for (const Job &row : m_db->jobs().select(
                 c, QStringLiteral("WHERE \"key\" = ? AND status = 'waiting_dependency'"), {jobKeyName(key)})) {
            const QString vendaId = vendaIdOf(row.payload);
            if (!vendaId.isEmpty() && vendaIds.contains(vendaId)) ids << row.id;
        }
        if (ids.isEmpty()) return 0;
        JobsCompanion values;
        values.status = QStringLiteral("pending");
        values.scheduledAt = now;
        values.lockedAt = std::optional<QDateTime>();
        // One placeholder per job keeps the ids as bound values: three ids give "id IN (?,?,?)"
        // with three parameters in the same order.
        QStringList marks;
        sql::SqlParams params;
        for (const QString &id : ids) {
            marks << QStringLiteral("?");
            params.emplace_back(id);
        }
        return int(m_db->jobs().update(c, values, QStringLiteral("id IN (") + marks.join(u',') + u')', params));
    });
}

// Goes by the age of the lock: with olderThan at 10 minutes the cut-off is 600 seconds ago, and a
// job locked 11 minutes ago returns to pending. Attempts and schedule stay as they were, and a
// running row without a lock time does not match.
QCoro::Task<> JobDbRepository::recoverStuckRunningJobs(std::chrono::minutes olderThan) {
    return m_db->run([&](sql::Connection &c) {
        const QDateTime cutOff = m_db->clock().now().addSecs(-qint64(olderThan.count()) * 60);
        JobsCompanion values;
        values.status = QStringLiteral("pending");
        values.lockedAt = std::optional<QDateTime>();
        m_db->jobs().update(c, values, QStringLiteral("status = 'running' AND locked_at < ?"), {storedTime(cutOff)});
    });
}

// Takes every running row whose id is not in runningHere, whatever its lock's age, so the caller
// must list all the jobs it is running itself. The interrupted run counts as an attempt: a row at
// 2 goes back to pending at 3. One transaction covers the read and all the updates.
QCoro::Task<int> JobDbRepository::takeUpJobsLeftRunning(QSet<QString> runningHere) {
    return m_db->transaction([&](sql::Connection &c) {
        int taken = 0;
        for (const Job &row : m_db->jobs().select(c, QStringLiteral("WHERE status = 'running'"))) {
            if (runningHere.contains(row.id)) continue;
            JobsCompanion values;
            if (row.key == jobKeyName(JobKey::print_checkout)) {
                // The receipt may have come out before the process died, and a second one is a copy the
                // customer never asked for: run again, it prints nothing and ends failed, its receipt
                // waiting in the failed-print banner for the operator to print if the customer lacks it.
                values.payload = PrintCheckoutJobFactory::interrompida(row.payload);
                LogService::w(QStringLiteral("(JOBS): Impressão de recibo interrompida por uma parada, não repetida "
                                             "(fica nas falhas de impressão): ") + vendaIdOf(row.payload));
            }
            values.status = QStringLiteral("pending");
            // Its schedule stays: it was due when it was taken.
            values.attempts = row.attempts + 1;
            values.lockedAt = std::optional<QDateTime>();
            taken += int(m_db->jobs().update(c, values, QStringLiteral("id = ?"), {row.id}));
        }
        return taken;
    });
}

// The age counts from the finish time, not from creation or schedule. The comparison is strict, so
// a job finished exactly at the cut-off second is kept.
QCoro::Task<> JobDbRepository::cleanupCompleted(QDateTime before) {
    return m_db->run([&](sql::Connection &c) {
        m_db->jobs().deleteWhere(c, QStringLiteral("status = 'completed' AND finished_at < ?"), {storedTime(before)});
    });
}

// Expired jobs are removed here too, as cleanupCompleted does not cover them. The parentheses make
// the age limit apply to both statuses, since AND binds tighter than OR.
QCoro::Task<> JobDbRepository::cleanupFailed(QDateTime before) {
    return m_db->run([&](sql::Connection &c) {
        m_db->jobs().deleteWhere(c, QStringLiteral("(status = 'failed' OR status = 'expired') AND finished_at < ?"),
                                 {storedTime(before)});
    });
}

} // namespace pdv
