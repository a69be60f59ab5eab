#pragma once

#include <memory>

namespace pdv {

class Connectivity;

/// The long-lived services that code reaches without passing them around; each slot is set at boot.
class TovraAppServices {
public:
    /// StateError "ConnectivityService is not initialized" until the boot step has published it.
    [[nodiscard]] static Connectivity &connectivityService();
    static void setConnectivityService(std::shared_ptr<Connectivity> service);
};

} // namespace pdv
