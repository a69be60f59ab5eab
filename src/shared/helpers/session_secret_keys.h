#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

/// The keys under which the persisted app state keeps the session in the secure storage: written at login,
/// restored at start-up, removed at logout. Other secrets of the storage (the machine's identifier) are not
/// the session's and stay.
struct SessionSecretKeys {
    static inline const QString authToken = QStringLiteral("ff_authToken");
    static inline const QString username = QStringLiteral("ff_username");
    static inline const QString password = QStringLiteral("ff_password");

    [[nodiscard]] static QStringList all() { return {authToken, username, password}; }
};

} // namespace pdv
