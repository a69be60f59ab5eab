#pragma once

#include "infrastructure/platform/secure_storage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

namespace pdv::test {

/// The credential store of a machine whose process is killed: a file in its data folder, replaced whole
/// at each write, so that the next process finds the session the first access stored.
class FileSecureStorage final : public SecureStorage {
public:
    explicit FileSecureStorage(QString path) : m_path(std::move(path)) {}
    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key) override {
        const QJsonObject values = load();
        if (!values.contains(key)) co_return std::nullopt;
        co_return values.value(key).toString();
    }
    [[nodiscard]] QCoro::Task<> write(QString key, QString value) override {
        QJsonObject values = load();
        values.insert(key, value);
        store(values);
        co_return;
    }
    [[nodiscard]] QCoro::Task<> remove(QString key) override {
        QJsonObject values = load();
        values.remove(key);
        store(values);
        co_return;
    }

private:
    [[nodiscard]] QJsonObject load() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    void store(const QJsonObject &values) const {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
        (void)file.commit();
    }

    QString m_path;
};

} // namespace pdv::test
