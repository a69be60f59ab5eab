/*
 * Picks the calculator by kind; unknown and values outside the enumeration leave the switch for
 * the last return, so the result is never null.
 */
#include "core/taxas/factories/make_taxa_calculator_strategy.h"

namespace pdv {

std::shared_ptr<const TaxaCalculatorStrategy> makeTaxaCalculatorStrategy(TipoTaxa tipo, double valor) {
    switch (tipo) {
    case TipoTaxa::percentual: return std::make_shared<const TaxaPercentualCalculator>(valor);
    case TipoTaxa::fixo: return std::make_shared<const TaxaFixaCalculator>(valor);
    case TipoTaxa::unknown: break;
    }
    return std::make_shared<const TaxaDesconhecidaCalculator>(valor);
}

} // namespace pdv
