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

/// The columns of request_attempts, in column order: a column is its member above and its line here.
template <class Description>
void describeRequestAttemptsColumns(Description &d) {
    using R = RequestAttempt;
    using C = RequestAttemptsCompanion;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id, &C::id).autoIncrement = true;
    d.column(QStringLiteral("origin"), QStringLiteral("origin"), &R::origin, &C::origin);
    d.column(QStringLiteral("status"), QStringLiteral("status"), &R::status, &C::status);
    d.column(QStringLiteral("error_type"), QStringLiteral("errorType"), &R::errorType, &C::errorType);
    d.column(QStringLiteral("failure_category"), QStringLiteral("failureCategory"), &R::failureCategory,
             &C::failureCategory);
    d.column(QStringLiteral("http_status_code"), QStringLiteral("httpStatusCode"), &R::httpStatusCode,
             &C::httpStatusCode);
    d.column(QStringLiteral("message"), QStringLiteral("message"), &R::message, &C::message);
    d.column(QStringLiteral("attempted_at"), QStringLiteral("attemptedAt"), &R::attemptedAt, &C::attemptedAt)
        .clientDefaultNow = true;
}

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
