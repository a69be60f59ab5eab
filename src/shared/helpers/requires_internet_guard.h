#pragma once

namespace pdv {

/// What the internet guard reads of the connectivity service: its raw online flag, set at once on every
/// change of the reachability check, not the debounced stable state.
class InternetStatus {
public:
    virtual ~InternetStatus() = default;
    [[nodiscard]] virtual bool isOnline() const = 0;
};

/// Returns when the connectivity service says the device is online. Throws StateError
/// "ConnectivityService is not initialized" when the service is not published yet (null), and
/// ConnectionError "Verifique sua conexão com a internet" when it is offline.
void requiresInternetGuard(const InternetStatus *connectivity);

} // namespace pdv
