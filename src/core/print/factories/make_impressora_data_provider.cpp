/*
 * Builds a new printer provider on each call over the repository makeConfiguracoesRepository
 * gives, and leaves the caller holding the only shared pointer to it returned here.
 */
#include "core/print/factories/make_impressora_data_provider.h"

#include "core/configuracoes/factories/make_configuracoes_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/print/application/impressora_data_provider.h"

namespace pdv {

std::shared_ptr<ImpressoraDataProvider> makeImpressoraDataProvider(const AppDatabaseSource &databases) {
    return std::make_shared<ImpressoraDataProvider>(makeConfiguracoesRepository(databases));
}

} // namespace pdv
