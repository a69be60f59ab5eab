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
    qint64 attempts = 0;
    qint64 priority = 0;
    std::optional<QDateTime> finishedAt;
    QDateTime createdAt;
    std::optional<QDateTime> lockedAt;

    bool operator==(const Job &) const = default;
};

/// The values of an insert into or update of jobs; absent values are left out.
struct JobsCompanion {
    sql::Value<QString> id;
    sql::Value<QString> key;
    sql::Value<sql::JsonMap> payload;
    sql::Value<QDateTime> scheduledAt;
    sql::Value<std::optional<QDateTime>> expiresAt;
    sql::Value<QString> status;
    sql::Value<qint64> attempts;
    sql::Value<qint64> priority;
    sql::Value<std::optional<QDateTime>> finishedAt;
    sql::Value<QDateTime> createdAt;
    sql::Value<std::optional<QDateTime>> lockedAt;
    sql::Value<qint64> rowid;

    [[nodiscard]] static JobsCompanion
    insert(QString id, QString key, sql::JsonMap payload, QDateTime scheduledAt, QString status, qint64 priority,
           sql::Value<std::optional<QDateTime>> expiresAt = {}, sql::Value<qint64> attempts = {},
           sql::Value<std::optional<QDateTime>> finishedAt = {}, sql::Value<QDateTime> createdAt = {},
           sql::Value<std::optional<QDateTime>> lockedAt = {});
    bool operator==(const JobsCompanion &) const = default;
};

/// The local table of the job engine's persistent jobs.
class JobsTable : public sql::Table<Job, JobsCompanion> {
public:
    explicit JobsTable(sql::Database *database, QString alias = {});
    [[nodiscard]] JobsTable createAlias(QString alias) const { return JobsTable(database(), std::move(alias)); }
};

} // namespace pdv
