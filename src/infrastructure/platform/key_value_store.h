#pragma once

#include <QSettings>
#include <QString>
#include <qcorotask.h>

#include <map>
#include <optional>

namespace pdv {

/// Small named texts kept across runs: the preferences of the terminal. Never for secrets.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    [[nodiscard]] virtual std::optional<QString> getString(const QString &key) const = 0;
    /// Readable at once; the returned task ends when the value is on disk and throws when it can't be.
    [[nodiscard]] virtual QCoro::Task<> setString(QString key, QString value) = 0;
    [[nodiscard]] virtual QCoro::Task<> remove(QString key) = 0;
    /// Removes every key.
    [[nodiscard]] virtual QCoro::Task<> clear() = 0;
};

/// The preferences in an INI file; the file is written on a worker thread.
class SettingsKeyValueStore final : public KeyValueStore {
public:
    explicit SettingsKeyValueStore(QString iniPath);

    [[nodiscard]] std::optional<QString> getString(const QString &key) const override;
    [[nodiscard]] QCoro::Task<> setString(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<> remove(QString key) override;
    [[nodiscard]] QCoro::Task<> clear() override;

    /// Whether the file could be read (a store that can't is not used).
    [[nodiscard]] QSettings::Status status() const { return m_settings.status(); }
    /// "preferencias.ini" in the application's config directory.
    [[nodiscard]] static QString defaultPath();

private:
    [[nodiscard]] QCoro::Task<> persist(QString key);

    QString m_path;
    QSettings m_settings;
};

} // namespace pdv
