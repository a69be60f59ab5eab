#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

/// The session values that login, check-in and first access read and replace. The app frame's persisted
/// state implements it: each setter changes memory at once and persists without waiting.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    [[nodiscard]] virtual QString authToken() const = 0;
    [[nodiscard]] virtual QString empresaId() const = 0;
    [[nodiscard]] virtual QString username() const = 0;
    [[nodiscard]] virtual QString password() const = 0;
    [[nodiscard]] virtual std::optional<QDateTime> lastLogin() const = 0;
    [[nodiscard]] virtual std::optional<QDateTime> lastCheckin() const = 0;

    virtual void setAuthToken(const QString &value) = 0;
    virtual void setEmpresaId(const QString &value) = 0;
    virtual void setUsername(const QString &value) = 0;
    virtual void setPassword(const QString &value) = 0;
    virtual void setLastLogin(const std::optional<QDateTime> &value) = 0;
    virtual void setLastCheckin(const std::optional<QDateTime> &value) = 0;
};

} // namespace pdv
