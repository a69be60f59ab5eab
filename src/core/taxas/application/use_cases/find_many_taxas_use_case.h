#pragma once

#include "core/taxas/domain/ports/taxa_repository.h"

#include <memory>

namespace pdv {

/// The fees the operator may launch by hand: the active ones of this terminal, automatic or not.
class FindManyTaxasUseCase {
public:
    explicit FindManyTaxasUseCase(std::shared_ptr<TaxaRepository> repository);

    [[nodiscard]] QCoro::Task<std::vector<TaxaEntity>> execute() const;

private:
    std::shared_ptr<TaxaRepository> m_repository;
};

} // namespace pdv
