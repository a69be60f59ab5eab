#include "core/taxas/services/taxa_calculator_strategy.h"

#include "core/venda/adapters/increase_strategy.h"

namespace pdv {

// The increase is built at each call, so a bad valor from the catalogue fails where the fee is charged.
SaleValue TaxaPercentualCalculator::apply(const SaleValue &base) const {
    return PercentageIncrease(valor()).apply(base);
}

SaleValue TaxaFixaCalculator::apply(const SaleValue &base) const {
    return FixedIncrease(valor()).apply(base);
}

} // namespace pdv
