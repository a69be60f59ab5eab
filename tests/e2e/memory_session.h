#pragma once

#include "core/auth/domain/ports/session_store.h"
#include "shared/helpers/persisted_app_state.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv::test {

/// The stored session as the app frame keeps it, in memory: what the terminal's login and re-login read
/// their credentials from and store the new token in, and what the calls read the token from.
class MemorySession final : public SessionStore, public PersistedAppState {
public:
    QString token, empresa, user, pass, physical;
    std::optional<QDateTime> login, checkin;
    [[nodiscard]] QString authToken() const override { return token; }
    [[nodiscard]] QString empresaId() const override { return empresa; }
    [[nodiscard]] QString physicalIdentifier() const override { return physical; }
    void setPhysicalIdentifier(const QString &) override {}
    [[nodiscard]] QString username() const override { return user; }
    [[nodiscard]] QString password() const override { return pass; }
    [[nodiscard]] std::optional<QDateTime> lastLogin() const override { return login; }
    [[nodiscard]] std::optional<QDateTime> lastCheckin() const override { return checkin; }
    void setAuthToken(const QString &v) override { token = v; }
    void setEmpresaId(const QString &v) override { empresa = v; }
    void setUsername(const QString &v) override { user = v; }
    void setPassword(const QString &v) override { pass = v; }
    void setLastLogin(const std::optional<QDateTime> &v) override { login = v; }
    void setLastCheckin(const std::optional<QDateTime> &v) override { checkin = v; }
};

} // namespace pdv::test
