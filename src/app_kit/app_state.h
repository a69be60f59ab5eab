#pragma once

#include "core/auth/domain/ports/session_store.h"
#include "shared/helpers/persisted_app_state.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class KeyValueStore;
class SecureStorage;

/// The app state that survives restarts: session credentials (in the credential store), company id,
/// physical identifier and the times of the last login and check-in (in the preferences). Setters change
/// memory at once and write without waiting; nothing notifies.
class FFAppState final : public PersistedAppState, public SessionStore {
public:
    explicit FFAppState(SecureStorage &secureStorage);
    ~FFAppState() override;
    FFAppState(const FFAppState &) = delete;
    FFAppState &operator=(const FFAppState &) = delete;

    /// Keeps the preference store and restores every value, each in its own guard; the secrets only when the
    /// preferences record a sign-in. Throws when the store can't be read.
    [[nodiscard]] QCoro::Task<> initializePersistedState(std::unique_ptr<KeyValueStore> prefs);

    [[nodiscard]] QString authToken() const override { return m_authToken; }
    [[nodiscard]] QString empresaId() const override { return m_empresaId; }
    [[nodiscard]] QString physicalIdentifier() const override { return m_physicalIdentifier; }
    [[nodiscard]] QString username() const override { return m_username; }
    [[nodiscard]] QString password() const override { return m_password; }
    [[nodiscard]] std::optional<QDateTime> lastLogin() const override { return m_lastLogin; }
    [[nodiscard]] std::optional<QDateTime> lastCheckin() const override { return m_lastCheckin; }

    void setAuthToken(const QString &value) override;
    void setUsername(const QString &value) override;
    void setPassword(const QString &value) override;
    void setEmpresaId(const QString &value) override;
    void setPhysicalIdentifier(const QString &value) override;
    void setLastLogin(const std::optional<QDateTime> &value) override;
    void setLastCheckin(const std::optional<QDateTime> &value) override;

private:
    [[nodiscard]] bool signInOnRecord() const;
    [[nodiscard]] QCoro::Task<> restoreSecret(QString key, QString &target);
    void restoreText(const QString &key, QString &target);
    void restoreTime(const QString &key, std::optional<QDateTime> &target);
    void writeSecret(const QString &key, const QString &value);
    void writeText(const QString &key, const QString &value);
    void writeTime(const QString &key, const std::optional<QDateTime> &value);

    SecureStorage &m_secure;
    std::unique_ptr<KeyValueStore> m_prefs;
    QString m_authToken;
    QString m_username;
    QString m_password;
    QString m_empresaId;
    QString m_physicalIdentifier;
    std::optional<QDateTime> m_lastLogin;
    std::optional<QDateTime> m_lastCheckin;
};

/// The notifier the router watches. It carries no data and never emits.
class AppStateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

} // namespace pdv
