/*
 * Ties the job engine to the database's ready and closed events through one shared
 * EngineInitializer; this step only subscribes and starts no engine itself.
 */
#include "infrastructure/boot/initializers/init_jobs_engine_listenner.h"

#include "core/job/engine_initializer.h"
#include "core/job/events/listenners/close_jobs_engine_on_db_close.h"
#include "core/job/events/listenners/init_engine_on_db_ready_listenner.h"

namespace pdv {

InitJobsEngineListenner::InitJobsEngineListenner(std::shared_ptr<EngineInitializer> initializer)
    : m_initializer(std::move(initializer)) {}

QCoro::Task<> InitJobsEngineListenner::init() {
    InitEngineOnDbReadyListenner::listen(m_initializer);
    CloseJobsEngineOnDbClose::listen(m_initializer);
    // With no await in the body, co_return is what makes this a coroutine.
    co_return;
}

} // namespace pdv
