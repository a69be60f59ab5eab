#pragma once

#include "core/taxas/domain/entities/taxa_entity.h"

#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

/// Where the fee catalogue of this company and terminal is read from.
class TaxaRepository {
public:
    virtual ~TaxaRepository() = default;
    /// One entry per fee set up on this terminal, by name, whose ativo equals the given one and, when
    /// automatico is given, whose automatico equals it. Mesa and balcao do not filter.
    [[nodiscard]] virtual QCoro::Task<std::vector<TaxaEntity>> findManyTaxas(bool ativo,
                                                                           std::optional<bool> automatico) = 0;
};

} // namespace pdv
