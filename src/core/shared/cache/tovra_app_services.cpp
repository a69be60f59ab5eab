#include "core/shared/cache/tovra_app_services.h"

#include "core/shared/application/connectivity.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {
std::shared_ptr<Connectivity> &connectivitySlot() {
    static std::shared_ptr<Connectivity> slot;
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

} // namespace pdv
