/*
 * Keeps one process-wide slot per service, filled by a setter and read by a getter that throws
 * while the slot is empty. Getters hand out a plain reference, so replacing a service can destroy
 * the old object under a caller that kept one.
 */
#include "core/shared/cache/tovra_app_services.h"

#include "core/job/application/job_engine.h"
#include "core/shared/application/connectivity.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {
// Being local to the function, the slot is built on first use, whatever the order of static
// initialisation.
std::shared_ptr<Connectivity> &connectivitySlot() {
    static std::shared_ptr<Connectivity> slot;
    return slot;
}
std::shared_ptr<JobEngine> &jobEngineSlot() {
    static std::shared_ptr<JobEngine> slot;
    return slot;
}
} // namespace

Connectivity &TovraAppServices::connectivityService() {
    if (!connectivitySlot()) throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    return *connectivitySlot();
}

void TovraAppServices::setConnectivityService(std::shared_ptr<Connectivity> service) {
    connectivitySlot() = std::move(service);
}

JobEngine &TovraAppServices::jobEngine() {
    if (!jobEngineSlot()) throw StateError(QStringLiteral("JobEngine is not initialized"));
    return *jobEngineSlot();
}

void TovraAppServices::setJobEngine(std::shared_ptr<JobEngine> engine) { jobEngineSlot() = std::move(engine); }

} // namespace pdv
