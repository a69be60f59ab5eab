#include "infrastructure/boot/initializers/init_connectivity_service.h"

#include "core/shared/cache/tovra_app_services.h"
#include "infrastructure/services/connectivity_service.h"

namespace pdv {

InitConnectivityService::InitConnectivityService(Factory factory)
    : m_factory(factory ? std::move(factory) : Factory(&makeConnectivityService)) {}

QCoro::Task<> InitConnectivityService::init() {
    const std::shared_ptr<ConnectivityService> service = m_factory();
    // A failed first check ends start-up here, and nothing is published.
    co_await service->initialize();
    TovraAppServices::setConnectivityService(service);
}

} // namespace pdv
