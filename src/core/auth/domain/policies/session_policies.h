#pragma once

#include <QDateTime>

#include <optional>

namespace pdv {

/// A new login is due when there was none, or from 121 whole minutes after the last one.
class SessionLoginPolicy {
public:
    [[nodiscard]] bool isLoginNecessary(const std::optional<QDateTime> &lastLogin, const QDateTime &now) const;
};

/// A new check-in is due when there was none, or from 61 whole minutes after the last one.
class SessionCheckinPolicy {
public:
    [[nodiscard]] bool isCheckinNecessary(const std::optional<QDateTime> &lastCheckin, const QDateTime &now) const;
};

} // namespace pdv
