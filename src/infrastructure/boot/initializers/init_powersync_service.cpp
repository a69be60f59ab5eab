/*
 * Opens the database and waits for it, so later boot steps start only once initialize() has
 * finished.
 */
#include "infrastructure/boot/initializers/init_powersync_service.h"

#include "infrastructure/services/db_services.h"

namespace pdv {

InitPowersyncService::InitPowersyncService(std::shared_ptr<DbServices> dbServices)
    : m_dbServices(std::move(dbServices)) {}

QCoro::Task<> InitPowersyncService::init() { co_await m_dbServices->initialize(); }

} // namespace pdv
