#pragma once

#include "core/taxas/enums/tipo_taxa.h"
#include "core/taxas/services/taxa_calculator_strategy.h"

#include <memory>

namespace pdv {

/// The calculator of a fee's kind, holding its number as given.
[[nodiscard]] std::shared_ptr<const TaxaCalculatorStrategy> makeTaxaCalculatorStrategy(TipoTaxa tipo, double valor);

} // namespace pdv
