/*
 * Does the arithmetic of sale amounts on exact decimals, rounding a double once as it enters. The
 * two factories share one checked path that refuses non-finite and negative input before rounding.
 * The methods that take a double go through convertDouble alone, so a negative factor or amount
 * passes there. Each operation returns a new value and leaves its operands unchanged.
 */
#include "core/venda/domain/value_objects/sale_value.h"

#include "core/shared/domain/validate_positive.h"
#include "shared/errors/errors.h"

#include <cmath>
#include <limits>

namespace pdv {

namespace {

// The double's exact binary value rounded to `places`, halves away from zero; no decimal stands for
// NaN or an infinity, so those are refused.
Decimal convertDouble(double value, int places) {
    const auto converted = Decimal::fromDouble(value, places);
    if (!converted) throw ValidationDomainError(QStringLiteral("Valor inválido"));
    return *converted;
}

SaleValue checkedFromDouble(double value, int places) {
    // Tested before the sign, so that negative infinity gets this message and not the one for
    // negative amounts.
    if (!std::isfinite(value)) throw ValidationDomainError(QStringLiteral("Valor inválido"));
    // Checked on the double itself: once rounded, -0.001 would be 0.00 and its sign lost.
    validatePositive(value);
    return SaleValue(convertDouble(value, places));
}

} // namespace

SaleValue SaleValue::fromDouble(double amount) { return checkedFromDouble(amount, kMoneyPlaces); }

SaleValue SaleValue::fromFraction(double fraction) { return checkedFromDouble(fraction, kFractionPlaces); }

SaleValue SaleValue::sumSaleValue(const SaleValue &other) const { return SaleValue(m_value + other.m_value); }

SaleValue SaleValue::subSaleValue(const SaleValue &other) const { return SaleValue(m_value - other.m_value); }

// Not rounded, unlike mulToCents: 1.25 × 0.10 stays 0.125 here, where mulToCents gives 0.13.
SaleValue SaleValue::mulSaleValue(const SaleValue &other) const { return SaleValue(m_value * other.m_value); }

SaleValue SaleValue::mulToCents(const SaleValue &factor) const {
    return SaleValue((m_value * factor.m_value).roundedTo(kMoneyPlaces));
}

SaleValue SaleValue::mul(double factor) const { return SaleValue(m_value * convertDouble(factor, kMoneyPlaces)); }

SaleValue SaleValue::mulQuantity(double quantity) const {
    return SaleValue((m_value * convertDouble(quantity, kQuantityPlaces)).roundedTo(kMoneyPlaces));
}

SaleValue SaleValue::sub(double amount) const { return SaleValue(m_value - convertDouble(amount, kMoneyPlaces)); }

double SaleValue::toDouble() const { return m_value.toDouble(); }

SaleValue SaleValue::roundedToCents() const { return SaleValue(m_value.roundedTo(kMoneyPlaces)); }

QString SaleValue::toFormattedString() const { return QString::fromStdString(m_value.toFixed(kMoneyPlaces)); }

std::int64_t SaleValue::toCents() const {
    // Rounding first makes the product with 100 whole: 12.345 becomes 12.35, then 1235.
    return (m_value.roundedTo(kMoneyPlaces) * Decimal(100)).toInt64Clamped();
}

} // namespace pdv
