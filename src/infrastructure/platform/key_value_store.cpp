#include "infrastructure/platform/key_value_store.h"

#include "shared/async/background.h"
#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <QStandardPaths>

namespace pdv {

namespace {

// Less than this free on the settings' volume, a failed write is taken for a full disk.
constexpr qint64 kSettingsNearlyFullBytes = 256 * 1024;

} // namespace

SettingsKeyValueStore::SettingsKeyValueStore(QString iniPath)
    : m_path(std::move(iniPath)), m_settings(m_path, QSettings::IniFormat) {}

QString SettingsKeyValueStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferencias.ini");
}

std::optional<QString> SettingsKeyValueStore::getString(const QString &key) const {
    const QVariant value = m_settings.value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

QCoro::Task<> SettingsKeyValueStore::setString(QString key, QString value) {
    m_settings.setValue(key, value);
    co_await persist(std::move(key));
}

QCoro::Task<> SettingsKeyValueStore::remove(QString key) {
    m_settings.remove(key);
    co_await persist(std::move(key));
}

QCoro::Task<> SettingsKeyValueStore::clear() {
    m_settings.clear();
    co_await persist(QStringLiteral("(todas)"));
}

QCoro::Task<> SettingsKeyValueStore::persist(QString key) {
    // Objects of one process on one file share its pending changes, so a second object on a worker
    // writes them without blocking the UI thread.
    const QString path = m_path;
    const auto write = [path] {
        QSettings settings(path, QSettings::IniFormat);
        settings.sync();
        return settings.status();
    };
    const QSettings::Status status = co_await runInBackground(write);
    if (status != QSettings::NoError) {
        // QSettings says only that the write failed; a folder with next to no room left says why.
        const QStorageInfo volume(QFileInfo(path).absolutePath());
        if (volume.isValid() && volume.bytesAvailable() < kSettingsNearlyFullBytes) {
            const QString naoSalvo = QStringLiteral("a preferência ") + key + QStringLiteral(" não foi gravada");
            DiskSpace::reportFull(naoSalvo, false);
            throw DiskFullError(naoSalvo);
        }
        throw InternalError(QStringLiteral("Não foi possível gravar a preferência ") + key);
    }
}

} // namespace pdv
