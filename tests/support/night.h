#pragma once

// The night between two days of a terminal, as its preferences keep it.

#include <QSettings>
#include <QString>

namespace pdv::test {

/// The machine left overnight, switched off: the login and check-in stored in the preferences file at
/// settingsPath are a day older at the next start, so the session asks the back office for a new login
/// before anything else.
inline void passTheNightIn(const QString &settingsPath) {
    QSettings settings(settingsPath, QSettings::IniFormat);
    for (const char *key : {"ff_lastLogin", "ff_lastCheckin"}) {
        bool stored = false;
        const qint64 at = settings.value(QLatin1String(key)).toString().toLongLong(&stored);
        if (stored) settings.setValue(QLatin1String(key), QString::number(at - 24LL * 3600 * 1000));
    }
    settings.sync();
}

} // namespace pdv::test
