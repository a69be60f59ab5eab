#include "infrastructure/boot/boot_lists.h"

#include "infrastructure/boot/initializers/init_adquirente_service.h"
#include "infrastructure/boot/initializers/init_application_listeners.h"
#include "infrastructure/boot/initializers/init_connectivity_service.h"
#include "infrastructure/boot/initializers/init_jobs_engine_listenner.h"
#include "infrastructure/boot/initializers/init_on_db_ready_listenners.h"
#include "infrastructure/boot/initializers/init_powersync_service.h"
#include "infrastructure/boot/services/clean_print_files_boot_service.h"
#include "infrastructure/boot/services/init_compartilhador_socket_io.h"
#include "infrastructure/platform/platform_channels.h"

namespace pdv {

BootInitializerList makeBootInitializers(const BootDependencies &) {
    // The listeners of the first two steps must be subscribed before the database emits its first
    // DatabaseReadyEvent in step four.
    BootInitializerList list;
    list.push_back(std::make_unique<InitJobsEngineListenner>());
    list.push_back(std::make_unique<InitOnDbReadyListenners>());
    list.push_back(std::make_unique<InitConnectivityService>());
    list.push_back(std::make_unique<InitPowersyncService>());
    list.push_back(std::make_unique<InitApplicationListeners>(defaultPlatformChannels(), ApplicationListeners{}));
    list.push_back(std::make_unique<InitAdquirenteService>(defaultPlatformChannels(), AcquirerBridges{}));
    return list;
}

BootServiceList makeBootServices(const BootDependencies &deps) {
    BootServiceList list;
    list.push_back(std::make_unique<CleanPrintFilesBootService>(FilePrintStoragePolicy(deps.supportDirectory),
                                                                deps.clock));
    list.push_back(std::make_unique<InitCompartilhadorSocketIo>());
    return list;
}

} // namespace pdv
