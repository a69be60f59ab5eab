/*
 * Asks the app-wide connectivity service, at call time, whether the terminal is online.
 */
#include "core/pdv_application/actions/check_internet.h"

#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_services.h"

namespace pdv {

bool checkInternet() { return TovraAppServices::connectivityService().isOnline(); }

} // namespace pdv
