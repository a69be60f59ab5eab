/*
 * Wires the users and profiles providers to the people repository. Both go through
 * makePessoaRepository, the one place here that asks for the open database, so a failure there
 * ends all three functions alike.
 */
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"

#include "core/pessoa/application/perfil_pdv_data_provider.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/application/app_database_source.h"

namespace pdv {

std::shared_ptr<PessoasDbRepository> makePessoaRepository(const AppDatabaseSource &databases) {
    return std::make_shared<PessoasDbRepository>(databases.appDb());
}

// The provider stores the repository as its contract, and its shared pointer is the only one kept
// here.
std::shared_ptr<UsuarioPdvDataProvider> makeUsuarioPdvDataProvider(const AppDatabaseSource &databases) {
    return std::make_shared<UsuarioPdvDataProvider>(makePessoaRepository(databases));
}

std::shared_ptr<PerfilPdvDataProvider> makePerfilPdvDataProvider(const AppDatabaseSource &databases) {
    return std::make_shared<PerfilPdvDataProvider>(makePessoaRepository(databases));
}

} // namespace pdv
