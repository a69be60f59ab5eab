#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// One recorded login attempt and its outcome.
struct RequestAttempt {
    qint64 id = 0;
    QString origin;
    QString status;
    std::optional<QString> errorType;
    std::optional<QString> failureCategory;
    std::optional<qint64> httpStatusCode;
    std::optional<QString> message;
    QDateTime attemptedAt;

    bool operator==(const RequestAttempt &) const = default;
};

/// The values of an insert into or update of request_attempts; absent values are left out.
struct RequestAttemptsCompanion {
    sql::Value<qint64> id;
    sql::Value<QString> origin;
    sql::Value<QString> status;
    sql::Value<std::optional<QString>> errorType;
    sql::Value<std::optional<QString>> failureCategory;
    sql::Value<std::optional<qint64>> httpStatusCode;
    sql::Value<std::optional<QString>> message;
    sql::Value<QDateTime> attemptedAt;

    [[nodiscard]] static RequestAttemptsCompanion insert(QString origin, QString status,
                                                         sql::Value<std::optional<QString>> errorType = {},
                                                         sql::Value<std::optional<QString>> failureCategory = {},
                                                         sql::Value<std::optional<qint64>> httpStatusCode = {},
                                                         sql::Value<std::optional<QString>> message = {},
                                                         sql::Value<QDateTime> attemptedAt = {});
    bool operator==(const RequestAttemptsCompanion &) const = default;
};

/// The local log of login attempts, kept short per origin.
class RequestAttemptsTable : public sql::Table<RequestAttempt, RequestAttemptsCompanion> {
public:
    explicit RequestAttemptsTable(sql::Database *database, QString alias = {});
    [[nodiscard]] RequestAttemptsTable createAlias(QString alias) const {
        return RequestAttemptsTable(database(), std::move(alias));
    }
};

/// How many attempts of one origin the table keeps.
inline constexpr int requestAttemptsKeptPerOrigin = 10;

/// Inserts one attempt and deletes all but the newest attempts of its origin, in one transaction.
/// Attempts of the same second are told apart by id: the higher id is the newer.
void recordRequestAttempt(sql::Connection &c, const RequestAttemptsTable &table,
                          const RequestAttemptsCompanion &attempt);

} // namespace pdv
