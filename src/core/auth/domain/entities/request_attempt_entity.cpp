/*
 * Gives the attempt enums their text forms and builds the record of a login attempt. The prefixed
 * forms are made from the plain names, so a changed name shows up in both.
 */
#include "core/auth/domain/entities/request_attempt_entity.h"

#include "shared/async/clock.h"

namespace pdv {

// Anything other than login reads as "checkin", so a third origin would need its own branch here.
QString enumName(RequestAttemptOrigin origin) {
    return origin == RequestAttemptOrigin::login ? QStringLiteral("login") : QStringLiteral("checkin");
}

QString enumName(RequestAttemptStatus status) {
    return status == RequestAttemptStatus::success ? QStringLiteral("success") : QStringLiteral("failure");
}

QString toString(RequestAttemptOrigin origin) { return QStringLiteral("RequestAttemptOrigin.") + enumName(origin); }

QString toString(RequestAttemptStatus status) { return QStringLiteral("RequestAttemptStatus.") + enumName(status); }

RequestAttemptEntity RequestAttemptEntity::now(const Clock &clock, std::optional<QString> message,
                                               RequestAttemptStatus status, Details details) {
    // The origin is fixed to login; an attempt of another origin has to set that field itself.
    return RequestAttemptEntity{
        .id = std::nullopt,
        .origin = RequestAttemptOrigin::login,
        .status = status,
        .errorType = std::move(details.errorType),
        .failureCategory = std::move(details.failureCategory),
        .httpStatusCode = details.httpStatusCode,
        .message = std::move(message),
        .attemptedAt = clock.now().toLocalTime(),
    };
}

} // namespace pdv
