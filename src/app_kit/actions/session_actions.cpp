/*
 * Builds the session use cases from the installed authentication environment, the database
 * services, the scheduler and the preferences, and gathers them behind the functions of
 * SessionServices. A call to validate the session or run first access builds a fresh use case and
 * moves it into a coroutine that owns it until the result is there. Logout, stored credentials and
 * sync progress read or change the shared app state and database service when they are called, not
 * when the services are built.
 */
#include "app_kit/actions/session_actions.h"

#include "app_kit/actions/connect_powersync.h"
#include "app_kit/app_state.h"
#include "app_kit/load_tovra_app_state.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "infrastructure/platform/device_info.h"
#include "infrastructure/services/app_logout_steps.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "core/auth/factories/auth_environment.h"
#include "core/shared/cache/tovra_app_state.h"
#include "database/powersync/sync_database.h"
#include "infrastructure/platform/key_value_store.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/terminal_id_service.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

// The store is held by shared pointer in this frame, since the service works on a reference to it
// across the suspension.
QCoro::Task<QString> manutencaoEnsureTerminalIdExists(std::shared_ptr<KeyValueStore> preferences) {
    std::exception_ptr failure;
    try {
        TerminalIdService service(*preferences);
        const QString id = co_await service.ensureTerminalIdExists();
        co_return id;
    } catch (...) {
        // Keeps the exception alive past the handler, so the same one can be logged and then
        // thrown again with its type intact. The catch-all also covers what does not derive from
        // std::exception.
        failure = std::current_exception();
    }
    LogService::e(QStringLiteral("(manutencaoEnsureTerminalIdExists) falha ao garantir o id do terminal"), failure);
    std::rethrow_exception(failure);
}

// The loaded context wins over the stored id, so the preferences are not read once the context is
// there.
QString sessionTerminalId(const KeyValueStore &preferences) {
    if (TovraAppState::isInitialized()) return TovraAppState::terminalId();
    // A missing key and a stored empty text both end up empty here, and both lead to the
    // StateError.
    const QString kept = preferences.getString(QStringLiteral("terminal_id")).value_or(QString());
    if (kept.isEmpty()) throw StateError(QStringLiteral("Terminal sem identificação: faça o primeiro acesso de novo."));
    return kept;
}

std::unique_ptr<EnsureValidSessionUseCase> makeEnsureValidSessionUseCase(DbServices &dbServices, Scheduler &scheduler) {
    const AuthEnvironment &environment = authEnvironment();
    EnsureValidSessionUseCase::Collaborators with;
    // The collaborators outlive this call, so they capture addresses, which own nothing, instead
    // of the reference parameters.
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
    // Unlike the database service and the scheduler, the preferences are captured by shared
    // pointer, so the use case itself keeps the store alive.
    with.manutencaoEnsureTerminalIdExists = [preferences] { return manutencaoEnsureTerminalIdExists(preferences); };
    // This lambda is a coroutine, and its capture lives in the lambda object, not in the
    // coroutine's frame. The collaborator must therefore stay in place until the task it returned
    // has finished.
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

namespace {

// The use case lives in the task's frame for as long as the run takes.
QCoro::Task<EnsureValidSessionResult> runEnsureValidSession(std::unique_ptr<EnsureValidSessionUseCase> useCase) {
    const EnsureValidSessionResult result = co_await useCase->execute();
    co_return result;
}

QCoro::Task<FirstAccessResult> runFirstAccess(std::unique_ptr<FirstAccessUseCase> useCase, QString username,
                                              QString password, std::optional<QString> codigoTerminal) {
    const FirstAccessResult result =
        co_await useCase->execute(std::move(username), std::move(password), std::move(codigoTerminal));
    co_return result;
}

} // namespace

std::shared_ptr<const SessionServices> makeSessionServices(std::shared_ptr<DbServices> dbServices,
                                                           Scheduler &scheduler,
                                                           std::shared_ptr<KeyValueStore> preferences,
                                                           FFAppState &appState,
                                                           std::function<QCoro::Task<>()> exitApp) {
    auto services = std::make_shared<SessionServices>();
    // The scheduler and the app state are kept as plain addresses, while the database service and
    // the preferences are shared and live at least as long as the lambdas holding them.
    Scheduler *timers = &scheduler;
    FFAppState *state = &appState;
    // The shared pointer belongs to this lambda, and the use case it starts gets a bare reference.
    // The services, or another owner of the database service, must be held until the run ends.
    services->ensureValidSession = [dbServices, timers] {
        return runEnsureValidSession(makeEnsureValidSessionUseCase(*dbServices, *timers));
    };
    services->firstAccess = [dbServices, timers, preferences](QString username, QString password,
                                                              std::optional<QString> codigoTerminal) {
        return runFirstAccess(makeFirstAccessUseCase(*dbServices, *timers, preferences), std::move(username),
                              std::move(password), std::move(codigoTerminal));
    };
    services->usuarios = [dbServices] { return makeUsuarioPdvDataProvider(*dbServices); };
    services->logoutSteps = [dbServices, state] {
        // Clearing is passed on as a callback for the logout steps to run. Once it has run,
        // hasStoredToken answers false and storedUsername gives an empty text.
        return makeAppLogoutSteps(dbServices, SocketRegistry::I(), [state] {
            state->setAuthToken(QString());
            state->setUsername(QString());
            state->setPassword(QString());
            state->setEmpresaId(QString());
            state->setLastLogin(std::nullopt);
            state->setLastCheckin(std::nullopt);
        });
    };
    services->exitApp = std::move(exitApp);
    services->appInfo = [] { return getAppInfo(); };
    services->storedUsername = [state] { return state->username(); };
    services->hasStoredToken = [state] { return !state->authToken().isEmpty(); };
    services->syncProgress = [dbServices]() -> SyncProgress {
        // Checked before powerSyncDb() is used, as the status is read through the pointer it
        // returns.
        if (!dbServices->isInitialized()) return {};
        const SyncStatus status = dbServices->powerSyncDb()->status().value();
        // Progress is reported only during a download: 30 downloaded of 120 announced rows gives
        // {30, 120}, and when downloading ends the answer is a default SyncProgress again.
        if (!status.downloading) return {};
        return {status.downloadedRows, status.announcedRows};
    };
    return services;
}

} // namespace pdv
