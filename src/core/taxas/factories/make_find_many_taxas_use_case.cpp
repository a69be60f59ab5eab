/*
 * Wraps a newly made repository in the use case; each call builds a new pair, and an error from
 * makeTaxaRepository passes through.
 */
#include "core/taxas/factories/make_find_many_taxas_use_case.h"

#include "core/taxas/application/use_cases/find_many_taxas_use_case.h"
#include "core/taxas/factories/make_taxa_repository.h"
#include "core/taxas/infra/repositories/taxa_db_repository.h"

namespace pdv {

std::shared_ptr<FindManyTaxasUseCase> makeFindManyTaxasUseCase(const AppDatabaseSource &databases) {
    return std::make_shared<FindManyTaxasUseCase>(makeTaxaRepository(databases));
}

} // namespace pdv
