#include "core/venda/adapters/increase_strategy.h"

namespace pdv {

FixedIncrease::FixedIncrease(double amount) : m_value(SaleValue::fromDouble(amount)) {}

PercentageIncrease::PercentageIncrease(double fraction) : m_value(SaleValue::fromFraction(fraction)) {}

SaleValue PercentageIncrease::apply(const SaleValue &base) const {
    return base.sumSaleValue(base.mulSaleValue(m_value));
}

SaleValue PercentageIncrease::displayValue() const { return m_value.mul(100); }

} // namespace pdv
