#include "app_kit/actions/session_actions.h"

#include "app_kit/actions/connect_powersync.h"
#include "app_kit/load_tovra_app_state.h"
#include "core/auth/factories/auth_environment.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/terminal_id_service.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<QString> manutencaoEnsureTerminalIdExists(std::shared_ptr<KeyValueStore> preferences) {
    std::exception_ptr failure;
    try {
        TerminalIdService service(*preferences);
        const QString id = co_await service.ensureTerminalIdExists();
        co_return id;
    } catch (...) {
        failure = std::current_exception();
    }
    LogService::e(QStringLiteral("(manutencaoEnsureTerminalIdExists) falha ao garantir o id do terminal"), failure);
    std::rethrow_exception(failure);
}

std::unique_ptr<EnsureValidSessionUseCase> makeEnsureValidSessionUseCase(DbServices &dbServices, Scheduler &scheduler) {
    const AuthEnvironment &environment = authEnvironment();
    EnsureValidSessionUseCase::Collaborators with;
    DbServices *db = &dbServices;
    Scheduler *timers = &scheduler;
    with.connectPowersync = [db, timers] { return connectPowersync(*db, *timers); };
    with.loadTovraAppState = [db] { return loadTovraAppState(*db); };
    return std::make_unique<EnsureValidSessionUseCase>(*environment.session, *environment.clock, std::move(with));
}

std::unique_ptr<FirstAccessUseCase> makeFirstAccessUseCase(DbServices &dbServices, Scheduler &scheduler,
                                                           std::shared_ptr<KeyValueStore> preferences) {
    const AuthEnvironment &environment = authEnvironment();
    FirstAccessUseCase::Collaborators with;
    DbServices *db = &dbServices;
    Scheduler *timers = &scheduler;
    with.manutencaoEnsureTerminalIdExists = [preferences] { return manutencaoEnsureTerminalIdExists(preferences); };
    with.saveTerminalId = [preferences](QString id) -> QCoro::Task<> {
        TerminalIdService service(*preferences);
        co_await service.saveTerminalId(std::move(id));
    };
    with.ensurePhysicalIdentifier = environment.physicalIdentifier;
    with.getAppInfo = environment.appInfo;
    with.getDeviceInfo = environment.deviceInfo;
    with.disconnectPowerSync = [db] { return db->disconnectPowerSync(); };
    with.connectPowersync = [db, timers] { return connectPowersync(*db, *timers); };
    with.loadTovraAppState = [db] { return loadTovraAppState(*db); };
    return std::make_unique<FirstAccessUseCase>(*environment.session, std::move(with));
}

} // namespace pdv
