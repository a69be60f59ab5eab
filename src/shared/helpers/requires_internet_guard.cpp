/*
 * Turns the connectivity flag into exceptions; null is tested first because the flag is read
 * through the pointer.
 */
#include "shared/helpers/requires_internet_guard.h"

#include "shared/errors/errors.h"

namespace pdv {

void requiresInternetGuard(const InternetStatus *connectivity) {
    if (!connectivity) throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    if (!connectivity->isOnline()) throw ConnectionError(QStringLiteral("Verifique sua conexão com a internet"));
}

} // namespace pdv
