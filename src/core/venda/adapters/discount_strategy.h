#pragma once

#include "core/venda/domain/ports/discount.h"

namespace pdv {

/// A discount of a fixed amount, refused when it would take the whole base or more.
class FixedDiscount final : public Discount {
public:
    /// The amount is rounded to cents; a negative one fails with "O valor da venda não pode ser negativo".
    explicit FixedDiscount(double amount);

    /// Fails with "O desconto não pode ser maior ou igual ao valor do produto" when the amount is not
    /// below the base.
    [[nodiscard]] SaleValue apply(const SaleValue &base) const override;
    [[nodiscard]] DiscountTypeDomain tipoDesconto() const override { return DiscountTypeDomain::fixo; }
    [[nodiscard]] const SaleValue &value() const override { return m_value; }
    [[nodiscard]] SaleValue displayValue() const override { return m_value; }

private:
    SaleValue m_value;
};

/// A discount of a fraction of the base (0.10 for 10 %), the amount rounded half-up to cents: 5 % of
/// 83.90 takes 4.20 off.
class PercentageDiscount final : public Discount {
public:
    /// The fraction keeps 4 places (0.125 for 12.5 %). A negative fraction fails with "O valor da venda
    /// não pode ser negativo"; one of 1 or more as given, with "O desconto não pode ser maior que o
    /// valor do produto".
    explicit PercentageDiscount(double fraction);

    [[nodiscard]] SaleValue apply(const SaleValue &base) const override;
    [[nodiscard]] DiscountTypeDomain tipoDesconto() const override { return DiscountTypeDomain::porcentagem; }
    [[nodiscard]] const SaleValue &value() const override { return m_value; }
    [[nodiscard]] SaleValue displayValue() const override;

private:
    SaleValue m_value;
};

} // namespace pdv
