/*
 * Describes the request_attempts table, builds its insert companion and records attempts while
 * trimming old ones. A caller makes a companion with insert() and passes it to
 * recordRequestAttempt, which writes it and prunes that origin's rows within one transaction.
 * Going through that function is what keeps the log short, since a plain table insert removes
 * nothing.
 */
#include "database/local_db/schema/request_attempts.h"

#include "shared/sql/connection.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<RequestAttempt, RequestAttemptsCompanion>> describeRequestAttemptsTable() {
    sql::TableDescription<RequestAttempt, RequestAttemptsCompanion> d;
    describeRequestAttemptsColumns(d);
    return d.build(QStringLiteral("request_attempts"), QStringLiteral("RequestAttempt"),
                   QStringLiteral("RequestAttemptsCompanion"), {QStringLiteral("id")});
}

} // namespace

// Takes no id, because that column is auto-incremented. An attemptedAt left absent falls to the
// column's client-side default of the current time.
RequestAttemptsCompanion RequestAttemptsCompanion::insert(QString origin, QString status,
                                                          sql::Value<std::optional<QString>> errorType,
                                                          sql::Value<std::optional<QString>> failureCategory,
                                                          sql::Value<std::optional<qint64>> httpStatusCode,
                                                          sql::Value<std::optional<QString>> message,
                                                          sql::Value<QDateTime> attemptedAt) {
    RequestAttemptsCompanion c;
    c.origin = std::move(origin);
    c.status = std::move(status);
    c.errorType = std::move(errorType);
    c.failureCategory = std::move(failureCategory);
    c.httpStatusCode = std::move(httpStatusCode);
    c.message = std::move(message);
    c.attemptedAt = std::move(attemptedAt);
    return c;
}

RequestAttemptsTable::RequestAttemptsTable(sql::Database *database, QString alias)
    : Table(
          database,
          [] {
              // Initialised once, on first use, then shared by every table object.
              static const auto description = describeRequestAttemptsTable();
              return description;
          }(),
          std::move(alias)) {}

void recordRequestAttempt(sql::Connection &c, const RequestAttemptsTable &table,
                          const RequestAttemptsCompanion &attempt) {
    // Insert and prune belong together: if the delete fails, the new row should not remain without
    // its trim. Inserting first makes the new row count towards the limit.
    c.transaction([&] {
        table.insert(c, attempt);
        const QString origin = attempt.origin.present() ? attempt.origin.value() : QString();
        // Sorts the origin's rows newest first, skips the number to keep and deletes the rest.
        // With 10 kept and 10 already stored, the insert makes 11 and OFFSET 10 selects just the
        // oldest. With 10 rows or fewer nothing is selected. A new attempt dated earlier than ten
        // stored ones is itself the row deleted. Rows of other origins are not touched.
        c.execute(QStringLiteral("DELETE FROM \"request_attempts\" WHERE id IN (SELECT id FROM \"request_attempts\" "
                                 "WHERE origin = ? ORDER BY attempted_at DESC, id DESC LIMIT 1000000 OFFSET ?)"),
                  {origin, requestAttemptsKeptPerOrigin});
    });
}

} // namespace pdv
