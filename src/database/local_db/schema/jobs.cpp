#include "database/local_db/schema/jobs.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<Job, JobsCompanion>> describeJobsTable() {
    sql::TableDescription<Job, JobsCompanion> d;
    using R = Job;
    using C = JobsCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("key"), QStringLiteral("key"), &R::key, &C::key);
    d.column(QStringLiteral("payload"), QStringLiteral("payload"), &R::payload, &C::payload);
    d.column(QStringLiteral("scheduled_at"), QStringLiteral("scheduledAt"), &R::scheduledAt, &C::scheduledAt);
    d.column(QStringLiteral("expires_at"), QStringLiteral("expiresAt"), &R::expiresAt, &C::expiresAt);
    d.column(QStringLiteral("status"), QStringLiteral("status"), &R::status, &C::status);
    d.column(QStringLiteral("attempts"), QStringLiteral("attempts"), &R::attempts, &C::attempts).defaultLiteral =
        QStringLiteral("0");
    d.column(QStringLiteral("priority"), QStringLiteral("priority"), &R::priority, &C::priority);
    d.column(QStringLiteral("finished_at"), QStringLiteral("finishedAt"), &R::finishedAt, &C::finishedAt);
    d.column(QStringLiteral("created_at"), QStringLiteral("createdAt"), &R::createdAt, &C::createdAt).clientDefaultNow =
        true;
    d.column(QStringLiteral("locked_at"), QStringLiteral("lockedAt"), &R::lockedAt, &C::lockedAt);
    d.rowid(&C::rowid);
    return d.build(QStringLiteral("jobs"), QStringLiteral("Job"), QStringLiteral("JobsCompanion"),
                   {QStringLiteral("id")});
}

} // namespace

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
              static const auto description = describeJobsTable();
              return description;
          }(),
          std::move(alias)) {}

} // namespace pdv
