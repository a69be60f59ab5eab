#pragma once

#include "core/venda/domain/value_objects/sale_value.h"
#include "core/venda/enums/discount_type.h"

namespace pdv {

class DiscountStruct;

/// A discount held by a launched line or by the whole sale: takes an amount or a fraction off a base.
/// Immutable, so one instance may be shared by several sales.
class Discount {
public:
    virtual ~Discount() = default;

    /// The base with the discount taken off.
    [[nodiscard]] virtual SaleValue apply(const SaleValue &base) const = 0;
    [[nodiscard]] virtual DiscountTypeDomain tipoDesconto() const = 0;
    /// The amount taken off, or the fraction (0.10 for 10 %).
    [[nodiscard]] virtual const SaleValue &value() const = 0;
    /// What the operator sees: the amount, or the percent (10 for 0.10).
    [[nodiscard]] virtual SaleValue displayValue() const = 0;

    /// The screens' record: displayValue and value as doubles and the kind's stored text.
    [[nodiscard]] DiscountStruct toStruct() const;

protected:
    Discount() = default;
    Discount(const Discount &) = default;
    Discount &operator=(const Discount &) = default;
};

} // namespace pdv
