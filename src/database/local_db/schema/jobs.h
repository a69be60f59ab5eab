/*
 * Defines the jobs table in three matching parts: the row as read, the companion as written, and
 * the column list that ties a member of each to a column name. A new column needs a member in both
 * structs and a line in the list, and a parameter of the insert helper if new jobs must set it.
 * Table objects, aliased or not, are built from that list.
 */
#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One persistent background job as stored.
struct Job {
    QString id;
    QString key;
    sql::JsonMap payload;
    QDateTime scheduledAt;
    std::optional<QDateTime> expiresAt;
    QString status;
    // These zeros only initialise a Job made in memory; what an insert stores when a value is
    // absent is decided in the column list.
    qint64 attempts = 0;
    qint64 priority = 0;
    std::optional<QDateTime> finishedAt;
    QDateTime createdAt;
    std::optional<QDateTime> lockedAt;

    // Compares all members, payload and timestamps included, so two reads of one job differ once
    // its attempts or lock time has changed.
    bool operator==(const Job &) const = default;
};

/// The values of an insert into or update of jobs; absent values are left out.
struct JobsCompanion {
    sql::Value<QString> id;
    sql::Value<QString> key;
    sql::Value<sql::JsonMap> payload;
    sql::Value<QDateTime> scheduledAt;
    // There are three states here: absent leaves the column out of the statement, a present empty
    // optional writes NULL, and a present time writes that time.
    sql::Value<std::optional<QDateTime>> expiresAt;
    sql::Value<QString> status;
    sql::Value<qint64> attempts;
    sql::Value<qint64> priority;
    sql::Value<std::optional<QDateTime>> finishedAt;
    sql::Value<QDateTime> createdAt;
    sql::Value<std::optional<QDateTime>> lockedAt;
    sql::Value<qint64> rowid;

    // Parameters do not follow column order: the required ones come first, so status and priority
    // precede expiresAt. Neighbours such as id and key share a type, and the compiler will not
    // notice if they are swapped.
    [[nodiscard]] static JobsCompanion
    insert(QString id, QString key, sql::JsonMap payload, QDateTime scheduledAt, QString status, qint64 priority,
           sql::Value<std::optional<QDateTime>> expiresAt = {}, sql::Value<qint64> attempts = {},
           sql::Value<std::optional<QDateTime>> finishedAt = {}, sql::Value<QDateTime> createdAt = {},
           sql::Value<std::optional<QDateTime>> lockedAt = {});
    bool operator==(const JobsCompanion &) const = default;
};

/// The columns of jobs, in column order: a column is its member above and its line here.
template <class Description>
void describeJobsColumns(Description &d) {
    using R = Job;
    using C = JobsCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id);
    d.column(QStringLiteral("key"), QStringLiteral("key"), &R::key, &C::key);
    d.column(QStringLiteral("payload"), QStringLiteral("payload"), &R::payload, &C::payload);
    d.column(QStringLiteral("scheduled_at"), QStringLiteral("scheduledAt"), &R::scheduledAt, &C::scheduledAt);
    d.column(QStringLiteral("expires_at"), QStringLiteral("expiresAt"), &R::expiresAt, &C::expiresAt);
    d.column(QStringLiteral("status"), QStringLiteral("status"), &R::status, &C::status);
    // The default is SQL text, so a job inserted without attempts starts at 0.
    d.column(QStringLiteral("attempts"), QStringLiteral("attempts"), &R::attempts, &C::attempts).defaultLiteral =
        QStringLiteral("0");
    // No default is declared for priority, which is why the insert helper requires it.
    d.column(QStringLiteral("priority"), QStringLiteral("priority"), &R::priority, &C::priority);
    d.column(QStringLiteral("finished_at"), QStringLiteral("finishedAt"), &R::finishedAt, &C::finishedAt);
    d.column(QStringLiteral("created_at"), QStringLiteral("createdAt"), &R::createdAt, &C::createdAt).clientDefaultNow =
        true;
    d.column(QStringLiteral("locked_at"), QStringLiteral("lockedAt"), &R::lockedAt, &C::lockedAt);
}

/// The local table of the job engine's persistent jobs.
class JobsTable : public sql::Table<Job, JobsCompanion> {
public:
    explicit JobsTable(sql::Database *database, QString alias = {});
    // The new table object uses the same database and description under another name, which lets
    // one query refer to jobs twice.
    [[nodiscard]] JobsTable createAlias(QString alias) const { return JobsTable(database(), std::move(alias)); }
};

} // namespace pdv
