#include "infrastructure/boot/initializers/init_application_listeners.h"

namespace pdv {

QCoro::Task<> InitApplicationListeners::init() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
