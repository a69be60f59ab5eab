#include "infrastructure/boot/initializers/init_adquirente_service.h"

namespace pdv {

QCoro::Task<> InitAdquirenteService::init() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
