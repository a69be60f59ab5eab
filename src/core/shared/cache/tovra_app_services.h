#pragma once

#include <memory>

namespace pdv {

class Connectivity;
class JobEngine;

/// The long-lived services that code reaches without passing them around; each slot is set at boot.
class TovraAppServices {
public:
    /// StateError "ConnectivityService is not initialized" until the boot step has published it.
    [[nodiscard]] static Connectivity &connectivityService();
    static void setConnectivityService(std::shared_ptr<Connectivity> service);
    /// StateError "JobEngine is not initialized" until the engine's start-up has published one.
    [[nodiscard]] static JobEngine &jobEngine();
    /// Replaces the published engine (none: unpublished).
    static void setJobEngine(std::shared_ptr<JobEngine> engine);
};

} // namespace pdv
