#pragma once

#include "core/venda/domain/ports/increase.h"

namespace pdv {

/// An increase of a fixed amount.
class FixedIncrease final : public Increase {
public:
    /// The amount is rounded to cents; a negative one fails with "O valor da venda não pode ser negativo".
    explicit FixedIncrease(double amount);

    [[nodiscard]] SaleValue apply(const SaleValue &base) const override { return base.sumSaleValue(m_value); }
    [[nodiscard]] IncreaseTypeDomain tipoAcrescimo() const override { return IncreaseTypeDomain::fixo; }
    [[nodiscard]] const SaleValue &value() const override { return m_value; }
    [[nodiscard]] SaleValue displayValue() const override { return m_value; }

private:
    SaleValue m_value;
};

/// An increase of a fraction of the base (0.10 for 10 %), without upper bound, the amount rounded
/// half-up to cents: 10 % of 10.05 adds 1.01.
class PercentageIncrease final : public Increase {
public:
    /// The fraction keeps 4 places (0.125 for 12.5 %); a negative one fails with "O valor da venda não
    /// pode ser negativo".
    explicit PercentageIncrease(double fraction);

    [[nodiscard]] SaleValue apply(const SaleValue &base) const override;
    [[nodiscard]] IncreaseTypeDomain tipoAcrescimo() const override { return IncreaseTypeDomain::porcentagem; }
    [[nodiscard]] const SaleValue &value() const override { return m_value; }
    [[nodiscard]] SaleValue displayValue() const override;

private:
    SaleValue m_value;
};

} // namespace pdv
