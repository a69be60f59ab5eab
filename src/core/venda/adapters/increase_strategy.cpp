#include "core/venda/adapters/increase_strategy.h"

namespace pdv {

FixedIncrease::FixedIncrease(double amount) : m_value(SaleValue::fromDouble(amount)) {}

PercentageIncrease::PercentageIncrease(double fraction) : m_value(SaleValue::fromFraction(fraction)) {}

SaleValue PercentageIncrease::apply(const SaleValue &base) const {
    // The amount added is whole centavos: a percentual fee is charged through this too.
    return base.sumSaleValue(base.mulToCents(m_value));
}

SaleValue PercentageIncrease::displayValue() const { return m_value.mul(100); }

} // namespace pdv
