#include "infrastructure/boot/initializers/init_connectivity_service.h"

namespace pdv {

QCoro::Task<> InitConnectivityService::init() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
