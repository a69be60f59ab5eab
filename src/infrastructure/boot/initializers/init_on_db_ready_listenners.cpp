/*
 * Subscribes one shared listener to the database-ready event; it has to run before the step that
 * opens the database, or the first event is missed.
 */
#include "infrastructure/boot/initializers/init_on_db_ready_listenners.h"

#include "infrastructure/events/listenners/infra_services_on_db_ready.h"

namespace pdv {

InitOnDbReadyListenners::InitOnDbReadyListenners(std::shared_ptr<InfraServicesOnDbReady> listener)
    : m_listener(std::move(listener)) {}

QCoro::Task<> InitOnDbReadyListenners::init() {
    InfraServicesOnDbReady::listen(m_listener);
    co_return;
}

} // namespace pdv
