#include "infrastructure/boot/initializers/init_powersync_service.h"

namespace pdv {

QCoro::Task<> InitPowersyncService::init() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
