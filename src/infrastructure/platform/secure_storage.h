#pragma once

#include <QString>
#include <qcorotask.h>

#include <map>
#include <optional>

namespace pdv {

/// Secrets kept by the operating system's credential store.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    /// Nothing when no value is stored under key.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    [[nodiscard]] virtual QCoro::Task<> write(QString key, QString value) = 0;
    [[nodiscard]] virtual QCoro::Task<> remove(QString key) = 0;
};

/// Secrets held in memory for the life of the process; nothing touches the disk.
class InMemorySecureStorage final : public SecureStorage {
public:
    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key) override;
    [[nodiscard]] QCoro::Task<> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<> remove(QString key) override;

private:
    std::map<QString, QString> m_values;
};

/// The credential store through QtKeychain (Windows Credential Manager on the terminal). Where no
/// store runs on the machine, secrets stay in memory for the process, never in a file, and one warning
/// is logged.
class KeychainSecureStorage final : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("Tovra PDV"));

    [[nodiscard]] QCoro::Task<std::optional<QString>> read(QString key) override;
    [[nodiscard]] QCoro::Task<> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<> remove(QString key) override;

    [[nodiscard]] bool memoryOnly() const noexcept { return m_memoryOnly; }
    [[nodiscard]] const QString &service() const noexcept { return m_service; }

private:
    void fallBackToMemory();

    QString m_service;
    bool m_memoryOnly = false;
    InMemorySecureStorage m_memory;
};

} // namespace pdv
