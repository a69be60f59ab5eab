/*
 * Builds the login attempt repository over a given database, or over the one a source returns at
 * the moment of the call, and lets the source's error reach the caller.
 */
#include "core/auth/factories/make_request_attempts_repository.h"

#include "core/auth/infra/repositories/request_attempts_db_repository.h"
#include "core/shared/application/app_database_source.h"

namespace pdv {

std::shared_ptr<RequestAttemptsDbRepository> makeRequestAttemptsDbRepository(std::shared_ptr<AppDatabase> database) {
    return std::make_shared<RequestAttemptsDbRepository>(std::move(database));
}

std::shared_ptr<RequestAttemptsDbRepository> makeRequestAttemptsRepository(const AppDatabaseSource &databases) {
    return makeRequestAttemptsDbRepository(databases.appDb());
}

} // namespace pdv
