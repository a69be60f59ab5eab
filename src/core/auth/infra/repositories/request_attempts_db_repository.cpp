/*
 * Stores a login attempt in the local database, turning the entity into a table row.
 */
#include "core/auth/infra/repositories/request_attempts_db_repository.h"

#include "database/local_db/app_database.h"

namespace pdv {

QCoro::Task<> RequestAttemptsDbRepository::create(RequestAttemptEntity attempt) {
    return m_db->run([this, &attempt](sql::Connection &c) {
        // An attempt that got no HTTP answer has no status, and it stays none rather than becoming
        // 0.
        const std::optional<qint64> status =
            attempt.httpStatusCode ? std::optional<qint64>(*attempt.httpStatusCode) : std::nullopt;
        // Origin and status are stored by enum name, so renaming an enumerator changes what new
        // rows hold.
        recordRequestAttempt(c, m_db->requestAttempts(),
                             RequestAttemptsCompanion::insert(enumName(attempt.origin), enumName(attempt.status),
                                                              attempt.errorType, attempt.failureCategory, status,
                                                              attempt.message, attempt.attemptedAt));
    });
}

} // namespace pdv
