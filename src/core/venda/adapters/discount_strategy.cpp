#include "core/venda/adapters/discount_strategy.h"

#include "shared/errors/errors.h"

namespace pdv {

FixedDiscount::FixedDiscount(double amount) : m_value(SaleValue::fromDouble(amount)) {}

SaleValue FixedDiscount::apply(const SaleValue &base) const {
    if (m_value >= base) {
        throw ValidationDomainError(QStringLiteral("O desconto não pode ser maior ou igual ao valor do produto"));
    }
    return base.subSaleValue(m_value);
}

PercentageDiscount::PercentageDiscount(double fraction) : m_value(SaleValue::fromFraction(fraction)) {
    // Checked on the fraction as typed: one just under 1 may round up to 1 and still pass.
    if (fraction >= 1) {
        throw ValidationDomainError(QStringLiteral("O desconto não pode ser maior que o valor do produto"));
    }
}

SaleValue PercentageDiscount::apply(const SaleValue &base) const {
    // The amount taken off is whole centavos, as the receipt prints it and the back office receives it.
    return base.subSaleValue(base.mulToCents(m_value));
}

SaleValue PercentageDiscount::displayValue() const { return m_value.mul(100); }

} // namespace pdv
