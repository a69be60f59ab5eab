/*
 * Gives the machine a fingerprint that stays the same between runs. ensureExists() returns the
 * persisted one if there is any; otherwise it hashes the device id, or a random id from secure
 * storage, and persists the result. Once stored, the fingerprint no longer follows changes in the
 * device id.
 */
#include "infrastructure/services/physical_identifier_service.h"

#include "infrastructure/platform/secure_storage.h"
#include "shared/helpers/persisted_app_state.h"

#include <QCryptographicHash>
#include <QUuid>

namespace pdv {

namespace {
const QString fallbackKey = QStringLiteral("physical_identifier_fallback");
}

PhysicalIdentifierService::PhysicalIdentifierService(PersistedAppState &appState, SecureStorage &secureStorage,
                                                     DeviceIdReader deviceId)
    : m_appState(appState), m_secureStorage(secureStorage), m_deviceId(std::move(deviceId)) {}

QCoro::Task<QString> PhysicalIdentifierService::ensureExists() {
    const QString stored = m_appState.physicalIdentifier();
    // Blank text counts as missing, but a usable value is returned untrimmed, exactly as stored.
    if (!stored.trimmed().isEmpty()) co_return stored;

    const QString raw = co_await rawDeviceIdentifier();
    const QString fingerprint =
        QString::fromLatin1(QCryptographicHash::hash(raw.toUtf8(), QCryptographicHash::Sha256).toHex());
    m_appState.setPhysicalIdentifier(fingerprint);
    co_return fingerprint;
}

QCoro::Task<QString> PhysicalIdentifierService::rawDeviceIdentifier() {
    QString deviceId;
    bool readable = true;
    try {
        deviceId = m_deviceId();
    } catch (...) {
        // Only noted here, because co_await is not allowed inside a catch block; the fallback is
        // read after it.
        readable = false;
    }
    if (readable && !deviceId.trimmed().isEmpty()) co_return QStringLiteral("windows:") + deviceId;
    // The prefix keeps a fingerprint made from the fallback apart from one made from the device id.
    const QString prefix = readable ? QStringLiteral("windows") : QStringLiteral("fallback");
    QCoro::Task<QString> fallback = fallbackIdentifier(prefix);
    const QString identifier = co_await std::move(fallback);
    co_return identifier;
}

QCoro::Task<QString> PhysicalIdentifierService::fallbackIdentifier(QString prefix) {
    QCoro::Task<std::optional<QString>> reading = m_secureStorage.read(fallbackKey);
    const std::optional<QString> stored = co_await std::move(reading);
    // Reusing the stored id gives the same fingerprint again if the persisted one is lost, as long
    // as the prefix is the same too.
    if (stored && !stored->trimmed().isEmpty()) co_return prefix + QLatin1Char(':') + *stored;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QCoro::Task<> writing = m_secureStorage.write(fallbackKey, fresh);
    // Awaited before the id is used: if the write throws, no fingerprint is persisted.
    co_await std::move(writing);
    co_return prefix + QLatin1Char(':') + fresh;
}

} // namespace pdv
