#pragma once

#include <QString>

namespace pdv {

/// The persisted session values that services below the app frame read; the app frame's persisted state
/// implements it and installs itself at start.
class PersistedAppState {
public:
    virtual ~PersistedAppState() = default;
    /// The session's bearer token, empty until a login stores one.
    [[nodiscard]] virtual QString authToken() const = 0;
    /// The company id, empty until stored.
    [[nodiscard]] virtual QString empresaId() const = 0;
    /// The machine's fingerprint, empty until stored.
    [[nodiscard]] virtual QString physicalIdentifier() const = 0;
    /// Keeps the fingerprint in memory at once and persists it without waiting.
    virtual void setPhysicalIdentifier(const QString &value) = 0;
};

/// Makes state the one that the accessors below read; the caller keeps it alive. nullptr uninstalls.
void installPersistedAppState(PersistedAppState *state);
/// The installed state; StateError when none is installed yet.
[[nodiscard]] PersistedAppState &persistedAppState();

/// The current session token, read afresh at each call; empty when none is stored.
[[nodiscard]] QString getAuthToken();
/// The current company id, read afresh at each call; empty when none is stored.
[[nodiscard]] QString getEmpresaId();

} // namespace pdv
