#pragma once

#include "core/taxas/domain/entities/taxa_entity.h"

namespace pdv {

struct TaxaRow;

/// Stored fees to fee entities.
class TaxaMapper {
public:
    /// tipo from its name ("percentual", "fixo", any other text unknown); ativo only when the fee is
    /// active in the catalogue and on the terminal.
    [[nodiscard]] static TaxaEntity taxaFromRowToEntity(const TaxaRow &row);
};

} // namespace pdv
