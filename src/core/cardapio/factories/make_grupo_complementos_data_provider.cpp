/*
 * Wires a complement group provider to the open database. The database is fetched first, so its
 * error leaves before anything is built; the provider then holds the sole reference to its
 * repository.
 */
#include "core/cardapio/factories/make_grupo_complementos_data_provider.h"

#include "core/cardapio/application/grupo_complementos_data_provider.h"
#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/shared/application/app_database_source.h"

namespace pdv {

std::shared_ptr<GrupoComplementosDataProvider> makeGrupoComplementosDataProvider(const AppDatabaseSource &databases) {
    return std::make_shared<GrupoComplementosDataProvider>(std::make_shared<CardapioDbRepository>(databases.appDb()));
}

} // namespace pdv
