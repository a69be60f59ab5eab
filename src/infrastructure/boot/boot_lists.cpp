#include "infrastructure/boot/boot_lists.h"

#include "core/fiscal/application/jobs/emitir_nota_dependency_reactor.h"
#include "core/fiscal/factories/make_emitir_nota_dependency_reactor.h"
#include "core/job/engine_initializer.h"
#include "core/mesa/application/listeners/cleanup_closed_mesa_cache_listener.h"
#include "core/mesa/application/listeners/cleanup_pending_remote_mesa_deletion_listener.h"
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/events/listeners/login_succeeded_listenner.h"
#include "core/pdv_application/events/listeners/payment_listeners.h"
#include "core/pdv_application/events/listeners/ui_event_listener.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"
#include "infrastructure/services/db_services.h"

#include "infrastructure/boot/initializers/init_adquirente_service.h"
#include "infrastructure/boot/initializers/init_application_listeners.h"
#include "infrastructure/boot/initializers/init_connectivity_service.h"
#include "infrastructure/boot/initializers/init_jobs_engine_listenner.h"
#include "infrastructure/boot/initializers/init_on_db_ready_listenners.h"
#include "infrastructure/boot/initializers/init_powersync_service.h"
#include "infrastructure/boot/services/clean_print_files_boot_service.h"
#include "infrastructure/boot/services/init_compartilhador_socket_io.h"
#include "infrastructure/events/listenners/infra_services_on_db_ready.h"
#include "infrastructure/platform/acquirer/acquirer_event_bridges.h"
#include "infrastructure/platform/platform_channels.h"
#include "infrastructure/services/websocket/socket_registry.h"

namespace pdv {

namespace {

// The job engine's start-up lives as long as the process: its listeners follow every reopening of the
// database, long after the boot lists are gone.
std::shared_ptr<EngineInitializer> makeEngineInitializer(const Clock &clock, std::shared_ptr<DbServices> dbServices) {
    static QtScheduler scheduler;
    return std::make_shared<EngineInitializer>(
        clock, scheduler, dbServices,
        [&clock, dbServices](std::shared_ptr<JobRepository> repository) {
            return EngineInitializer::defaultHandlers(std::move(repository), clock, dbServices);
        },
        [&clock, dbServices](std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository)
            -> std::shared_ptr<JobDependencyReactor> {
            return makeEmitirNotaDependencyReactor(std::move(engine), std::move(repository), *dbServices, clock,
                                                   scheduler);
        });
}

// The table-sharing socket's services keep their scheduler for the whole process.
Scheduler &socketScheduler() {
    static QtScheduler scheduler;
    return scheduler;
}

QCoro::Task<> openCompartilhadorSocket() {
    InitCompartilhadorSocketIo init(SocketRegistry::I(), std::make_shared<MesaSocketIoEventRegister>(), socketScheduler());
    co_await init.execute();
}

// Each listener of the payment loop lives as long as the process, subscribed once; each event builds its
// repositories over the database as it is then, so the loop follows the database across logouts.
void listenToPayments(ApplicationListeners &listeners, const BootDependencies &deps) {
    const VendaRepositoryFactory vendas = [databases = deps.dbServices](PersistenceLocation location) {
        return makeLocalOrRemoteVendaRepository(location, *databases);
    };
    listeners.stonePaymentProcessed = [vendas] {
        static StonePaymentProcessedListener listener(vendas);
        listener.listen();
    };
    listeners.cieloPaymentProcessed = [vendas] {
        static CieloPaymentProcessedListener listener(vendas);
        listener.listen();
    };
    listeners.paymentSuccessful = [vendas] {
        static PaymentSuccesfulListenner listener(vendas);
        listener.listen();
    };
    if (deps.paymentScreens) {
        listeners.uiEvent = [navigator = deps.paymentScreens] {
            static QtScheduler scheduler;
            static UIEventListener listener(navigator, scheduler);
            listener.listen();
        };
    }
    listeners.loginSucceeded = [] {
        static LoginSucceededListenner listener(&openCompartilhadorSocket);
        listener.listen();
    };
}

} // namespace

BootInitializerList makeBootInitializers(const BootDependencies &deps) {
    // The listeners of the first two steps must be subscribed before the database emits its first
    // DatabaseReadyEvent in step four.
    BootInitializerList list;
    list.push_back(std::make_unique<InitJobsEngineListenner>(makeEngineInitializer(deps.clock, deps.dbServices)));
    list.push_back(std::make_unique<InitOnDbReadyListenners>(
        std::make_shared<InfraServicesOnDbReady>(deps.dbServices, deps.clock)));
    list.push_back(std::make_unique<InitConnectivityService>());
    list.push_back(std::make_unique<InitPowersyncService>(deps.dbServices));
    // The two MesaClosed listeners live as long as the process, each with the one object it makes on its
    // first event; both follow the database across logouts.
    ApplicationListeners listeners;
    listeners.cleanupClosedMesaCache = [databases = deps.dbServices, &clock = deps.clock] {
        static CleanupClosedMesaCacheListener listener([databases, &clock] { return makeCachedMesasResumidas(databases, clock); });
        listener.listen();
    };
    listeners.cleanupPendingRemoteMesaDeletion = [databases = deps.dbServices, &clock = deps.clock] {
        static CleanupPendingRemoteMesaDeletionListener listener(
            [databases, &clock] { return makePendingRemoteMesaDeletionStore(databases, clock); });
        listener.listen();
    };
    listenToPayments(listeners, deps);
    list.push_back(std::make_unique<InitApplicationListeners>(defaultPlatformChannels(), std::move(listeners)));
    AcquirerBridges bridges;
    bridges.stone = [] { StoneEventBridge(defaultPlatformChannels()).init(); };
    bridges.cielo = [] { CieloEventBridge(defaultPlatformChannels()).init(); };
    list.push_back(std::make_unique<InitAdquirenteService>(defaultPlatformChannels(), std::move(bridges)));
    return list;
}

BootServiceList makeBootServices(const BootDependencies &deps) {
    BootServiceList list;
    list.push_back(std::make_unique<CleanPrintFilesBootService>(FilePrintStoragePolicy(deps.supportDirectory),
                                                                deps.clock));
    list.push_back(std::make_unique<InitCompartilhadorSocketIo>(
        SocketRegistry::I(), std::make_shared<MesaSocketIoEventRegister>(), socketScheduler()));
    return list;
}

} // namespace pdv
