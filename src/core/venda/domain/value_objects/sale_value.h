#pragma once

#include "shared/helpers/decimal.h"

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace pdv {

/// An amount of money in a sale, or a factor applied to one, held as an exact decimal. Doubles enter
/// only at the edges, rounded once. Money changes hands in centavos: an amount times a percentage or a
/// quantity is rounded to cents where it is worked out (mulToCents, mulQuantity), so that every figure the
/// screen shows, the back office receives and the receipt prints is the same whole number of centavos.
/// Sums and differences of such amounts are exact and need no rounding.
class SaleValue {
public:
    /// Places kept when a double enters: cents for money, 4 for a percentage's fraction (12.5 % is
    /// 0.125), 3 for a quantity (grams of a kilo).
    static constexpr int kMoneyPlaces = 2;
    static constexpr int kFractionPlaces = 4;
    static constexpr int kQuantityPlaces = 3;

    /// Zero.
    SaleValue() = default;
    explicit SaleValue(Decimal value) : m_value(std::move(value)) {}

    /// An amount rounded to cents. Refuses a negative amount with "O valor da venda não pode ser
    /// negativo" (also one that would round to 0.00) and NaN or an infinity with "Valor inválido".
    [[nodiscard]] static SaleValue fromDouble(double amount);
    /// A percentage's fraction (0.10 for 10 %) rounded to 4 places; refuses as fromDouble does.
    [[nodiscard]] static SaleValue fromFraction(double fraction);

    [[nodiscard]] SaleValue sumSaleValue(const SaleValue &other) const;
    /// May be negative.
    [[nodiscard]] SaleValue subSaleValue(const SaleValue &other) const;
    [[nodiscard]] SaleValue mulSaleValue(const SaleValue &other) const;
    /// Times a factor (a percentage's fraction), rounded half-up to cents: 83.90 × 0.05 is 4.20.
    [[nodiscard]] SaleValue mulToCents(const SaleValue &factor) const;
    /// Times a factor rounded to cents (0.125 multiplies by 0.13). The factor may be negative; NaN and
    /// infinities fail with "Valor inválido".
    [[nodiscard]] SaleValue mul(double factor) const;
    /// Times a quantity rounded to 3 places (1.125 stays 1.125), the product rounded half-up to cents
    /// (1.375 × 49.90 is 68.61); not checked for sign.
    [[nodiscard]] SaleValue mulQuantity(double quantity) const;
    /// Minus an amount rounded to cents; not checked for sign.
    [[nodiscard]] SaleValue sub(double amount) const;

    /// The double nearest to the exact value.
    [[nodiscard]] double toDouble() const;
    /// Rounded to cents, halves away from zero (11.055 gives 11.06, -0.005 gives -0.01).
    [[nodiscard]] SaleValue roundedToCents() const;
    /// The value rounded to cents as roundedToCents(), with exactly 2 decimals, "." and no grouping:
    /// "12.50", "0.00", "-3.10", "1234.50".
    [[nodiscard]] QString toFormattedString() const;
    /// Whole cents of roundedToCents(), clamped to the 64-bit range; what the acquirers are sent.
    [[nodiscard]] std::int64_t toCents() const;

    [[nodiscard]] const Decimal &decimal() const noexcept { return m_value; }
    /// Equal for values equal under ==.
    [[nodiscard]] std::size_t hashCode() const noexcept { return m_value.hash(); }

    /// Numeric: 1.5 equals 1.50.
    friend bool operator==(const SaleValue &a, const SaleValue &b) noexcept { return a.m_value == b.m_value; }
    friend std::strong_ordering operator<=>(const SaleValue &a, const SaleValue &b) { return a.m_value <=> b.m_value; }

private:
    Decimal m_value;
};

} // namespace pdv

template <>
struct std::hash<pdv::SaleValue> {
    std::size_t operator()(const pdv::SaleValue &value) const noexcept { return value.hashCode(); }
};
