/*
 * Builds the configuration repository from the database and company id current at the call; a
 * repository made earlier keeps the ones it was given.
 */
#include "core/configuracoes/factories/make_configuracoes_repository.h"

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/shared/application/app_database_source.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {

std::shared_ptr<ConfiguracoesDbRepository> makeConfiguracoesRepository(const AppDatabaseSource &databases) {
    auto database = databases.appDb();
    return std::make_shared<ConfiguracoesDbRepository>(std::move(database), getEmpresaId());
}

} // namespace pdv
