#pragma once

#include "core/auth/application/use_cases/ensure_valid_session_use_case.h"
#include "core/auth/application/use_cases/first_access_use_case.h"
#include "app_kit/nav/session_services.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class DbServices;
class FFAppState;
class KeyValueStore;
class Scheduler;

/// The terminal id kept under "terminal_id", made first as a new UUID when missing or empty. An error is
/// logged and reaches the caller.
[[nodiscard]] QCoro::Task<QString> manutencaoEnsureTerminalIdExists(std::shared_ptr<KeyValueStore> preferences);

/// The terminal's id for a login: the loaded context's, else the one first access kept under "terminal_id".
/// A local copy rebuilt or lost holds none of the terminal's rows until the sync that the login opens,
/// so the login can't wait for the context. Throws while neither is known.
[[nodiscard]] QString sessionTerminalId(const KeyValueStore &preferences);

/// Session validation over the installed session gateways, this database service and its sync connection.
/// The services must outlive the use case.
[[nodiscard]] std::unique_ptr<EnsureValidSessionUseCase> makeEnsureValidSessionUseCase(DbServices &dbServices,
                                                                                     Scheduler &scheduler);

/// First access over the installed session gateways; it disconnects the sync service of dbServices first.
/// The services must outlive the use case.
[[nodiscard]] std::unique_ptr<FirstAccessUseCase> makeFirstAccessUseCase(DbServices &dbServices, Scheduler &scheduler,
                                                                       std::shared_ptr<KeyValueStore> preferences);

/// What onboarding and the home page reach of the session, over the process's services, which must outlive
/// it. The logout forgets every session value the app state holds in memory.
[[nodiscard]] std::shared_ptr<const SessionServices> makeSessionServices(std::shared_ptr<DbServices> dbServices,
                                                                         Scheduler &scheduler,
                                                                         std::shared_ptr<KeyValueStore> preferences,
                                                                         FFAppState &appState,
                                                                         std::function<QCoro::Task<>()> exitApp);

} // namespace pdv
