/*
 * Packs database, socket and session actions into callbacks for the logout; building them runs
 * none.
 */
#include "infrastructure/services/app_logout_steps.h"

#include "infrastructure/services/db_services.h"
#include "infrastructure/services/websocket/socket_registry.h"

namespace pdv {

AppLogoutSteps makeAppLogoutSteps(std::shared_ptr<DbServices> dbServices, SocketRegistry &sockets,
                                  std::function<void()> forgetSession) {
    AppLogoutSteps steps;
    // The database callbacks share ownership of the service, so it lives as long as they do; the
    // socket registry is held by reference only.
    steps.hasUnsyncedData = [dbServices] { return dbServices->hasUnsyncedData(); };
    steps.disconnectPowerSync = [dbServices] { return dbServices->disconnectPowerSync(); };
    steps.resetAppData = [dbServices] { return dbServices->resetAppData(); };
    steps.disposeSockets = [&sockets] { sockets.disposeAll(); };
    steps.forgetSession = std::move(forgetSession);
    return steps;
}

} // namespace pdv
