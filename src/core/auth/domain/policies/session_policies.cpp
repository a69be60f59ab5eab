#include "core/auth/domain/policies/session_policies.h"

namespace pdv {

namespace {

// Whole minutes, truncated, as hours: a time in the future gives a negative age and is never due.
double sessionAgeInHours(const QDateTime &since, const QDateTime &now) {
    const qint64 minutes = since.secsTo(now) / 60;
    return double(minutes) / 60.0;
}

} // namespace

bool SessionLoginPolicy::isLoginNecessary(const std::optional<QDateTime> &lastLogin, const QDateTime &now) const {
    if (!lastLogin || !lastLogin->isValid()) return true;
    return sessionAgeInHours(*lastLogin, now) > 2.0;
}

bool SessionCheckinPolicy::isCheckinNecessary(const std::optional<QDateTime> &lastCheckin,
                                              const QDateTime &now) const {
    if (!lastCheckin || !lastCheckin->isValid()) return true;
    return sessionAgeInHours(*lastCheckin, now) > 1.0;
}

} // namespace pdv
