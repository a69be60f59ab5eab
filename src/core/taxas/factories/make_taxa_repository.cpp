/*
 * Hands over the id lookups uncalled, so building the repository needs no company or terminal yet;
 * only the database is asked for here.
 */
#include "core/taxas/factories/make_taxa_repository.h"

#include "core/shared/application/app_database_source.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/taxas/infra/repositories/taxa_db_repository.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {

std::shared_ptr<TaxaDbRepository> makeTaxaRepository(const AppDatabaseSource &databases) {
    return std::make_shared<TaxaDbRepository>(databases.appDb(), &getEmpresaId, &TovraAppState::terminalId);
}

} // namespace pdv
