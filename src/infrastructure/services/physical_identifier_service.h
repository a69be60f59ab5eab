#pragma once

#include <QString>
#include <qcorotask.h>

#include <functional>

namespace pdv {

class PersistedAppState;
class SecureStorage;

/// Makes the machine's stable fingerprint: the SHA-256 of its device id, or of a random id kept in
/// secure storage when the device id can't be used, kept as the persisted physical identifier.
class PhysicalIdentifierService {
public:
    /// Gives the operating system's id of the machine; may throw.
    using DeviceIdReader = std::function<QString()>;

    PhysicalIdentifierService(PersistedAppState &appState, SecureStorage &secureStorage, DeviceIdReader deviceId);

    /// The stored fingerprint, or a new one (64 lower-case hex digits) stored first.
    [[nodiscard]] QCoro::Task<QString> ensureExists();

private:
    [[nodiscard]] QCoro::Task<QString> rawDeviceIdentifier();
    [[nodiscard]] QCoro::Task<QString> fallbackIdentifier(QString prefix);

    PersistedAppState &m_appState;
    SecureStorage &m_secureStorage;
    DeviceIdReader m_deviceId;
};

} // namespace pdv
