/*
 * Delegates to the repository with ativo fixed to true and no automatico filter, handing back its
 * task directly.
 */
#include "core/taxas/application/use_cases/find_many_taxas_use_case.h"

namespace pdv {

FindManyTaxasUseCase::FindManyTaxasUseCase(std::shared_ptr<TaxaRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<std::vector<TaxaEntity>> FindManyTaxasUseCase::execute() const {
    return m_repository->findManyTaxas(true, std::nullopt);
}

} // namespace pdv
