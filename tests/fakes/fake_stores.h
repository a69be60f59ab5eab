/*
 * Stands in for the preference store and the credential store, keeping what is written in memory
 * and failing on demand. Both classes check their flag before touching any data, so a refused call
 * leaves the stored values as they were and clearing the flag makes them available again. The
 * methods that can fail are coroutines, so their InternalError reaches the caller when the task is
 * awaited.
 */
#pragma once

#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/platform/secure_storage.h"
#include "shared/errors/errors.h"

#include <map>

namespace pdv::test {

/// Preferences in memory; writes can be made to fail as a full or read-only disk does.
class FakeKeyValueStore final : public KeyValueStore {
public:
    bool failWrites = false;

    // Reads ignore failWrites, so a test can confirm that the old value survived a refused write.
    // An unknown key gives nullopt, which differs from a stored empty string.
    std::optional<QString> getString(const QString &key) const override {
        const auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }
    QCoro::Task<> setString(QString key, QString value) override {
        if (failWrites) throw InternalError(QStringLiteral("disco cheio"));
        m_values[key] = std::move(value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        if (failWrites) throw InternalError(QStringLiteral("disco cheio"));
        m_values.erase(key);
        co_return;
    }
    QCoro::Task<> clear() override {
        if (failWrites) throw InternalError(QStringLiteral("disco cheio"));
        m_values.clear();
        co_return;
    }
    [[nodiscard]] bool empty() const { return m_values.empty(); }

private:
    std::map<QString, QString> m_values;
};

/// Secrets in memory; every call can be made to fail as a locked credential store does.
class FakeSecureStorage final : public SecureStorage {
public:
    bool failing = false;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        // A locked store throws instead of answering nullopt, so callers can tell it from a key
        // with no secret.
        if (failing) throw InternalError(QStringLiteral("cofre bloqueado"));
        QCoro::Task<std::optional<QString>> reading = m_inner.read(std::move(key));
        const std::optional<QString> value = co_await std::move(reading);
        co_return value;
    }
    QCoro::Task<> write(QString key, QString value) override {
        if (failing) throw InternalError(QStringLiteral("cofre bloqueado"));
        co_await m_inner.write(std::move(key), std::move(value));
    }
    QCoro::Task<> remove(QString key) override {
        if (failing) throw InternalError(QStringLiteral("cofre bloqueado"));
        co_await m_inner.remove(std::move(key));
    }

private:
    InMemorySecureStorage m_inner;
};

} // namespace pdv::test
