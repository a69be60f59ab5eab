/*
 * Describes the jobs table once for all its table objects and builds the companion for a new job.
 * The constructor takes the cached description, whichever alias it is given, while the insert
 * helper touches no database and only fills in values for a later statement.
 */
#include "database/local_db/schema/jobs.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<Job, JobsCompanion>> describeJobsTable() {
    sql::TableDescription<Job, JobsCompanion> d;
    using C = JobsCompanion;
    describeJobsColumns(d);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("jobs"), QStringLiteral("Job"), QStringLiteral("JobsCompanion"),
                   {QStringLiteral("id")});
}

} // namespace

// The first six arguments become present values; the other five are passed on as they come, so
// those the caller omits stay absent. The rowid is not a parameter and stays absent too.
JobsCompanion JobsCompanion::insert(QString id, QString key, sql::JsonMap payload, QDateTime scheduledAt,
                                    QString status, qint64 priority, sql::Value<std::optional<QDateTime>> expiresAt,
                                    sql::Value<qint64> attempts, sql::Value<std::optional<QDateTime>> finishedAt,
                                    sql::Value<QDateTime> createdAt, sql::Value<std::optional<QDateTime>> lockedAt) {
    JobsCompanion c;
    c.id = std::move(id);
    c.key = std::move(key);
    c.payload = std::move(payload);
    c.scheduledAt = std::move(scheduledAt);
    c.status = std::move(status);
    c.priority = std::move(priority);
    c.expiresAt = std::move(expiresAt);
    c.attempts = std::move(attempts);
    c.finishedAt = std::move(finishedAt);
    c.createdAt = std::move(createdAt);
    c.lockedAt = std::move(lockedAt);
    return c;
}

JobsTable::JobsTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Shared by plain and aliased tables, since the alias belongs to the table object
              // and not to the description.
              static const auto description = describeJobsTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
