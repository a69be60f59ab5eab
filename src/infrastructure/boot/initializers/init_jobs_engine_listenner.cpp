#include "infrastructure/boot/initializers/init_jobs_engine_listenner.h"

namespace pdv {

QCoro::Task<> InitJobsEngineListenner::init() {
    // Nothing to wire until the service this step starts exists.
    co_return;
}

} // namespace pdv
