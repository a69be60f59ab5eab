/*
 * Gives access to the session state through one process-wide pointer, which has to be installed
 * before the first read.
 */
#include "shared/helpers/persisted_app_state.h"

#include "shared/errors/errors.h"

namespace pdv {

namespace {
// Not owned: uninstall the state before destroying it, or later reads would follow a dangling
// pointer.
PersistedAppState *installed = nullptr;
} // namespace

void installPersistedAppState(PersistedAppState *state) { installed = state; }

PersistedAppState &persistedAppState() {
    if (!installed) throw StateError(QStringLiteral("FFAppState não foi inicializado."));
    return *installed;
}

QString getAuthToken() { return persistedAppState().authToken(); }

QString getEmpresaId() { return persistedAppState().empresaId(); }

} // namespace pdv
