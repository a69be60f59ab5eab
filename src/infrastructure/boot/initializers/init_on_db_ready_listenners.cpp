#include "infrastructure/boot/initializers/init_on_db_ready_listenners.h"

namespace pdv {

QCoro::Task<> InitOnDbReadyListenners::init() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
