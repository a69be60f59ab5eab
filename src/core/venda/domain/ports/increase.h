#pragma once

#include "core/venda/domain/value_objects/sale_value.h"
#include "core/venda/enums/increase_type.h"

namespace pdv {

class IncreaseStruct;

/// An increase held by a launched line or by the whole sale: adds an amount or a fraction to a base.
/// Immutable, so one instance may be shared by several sales.
class Increase {
public:
    virtual ~Increase() = default;

    /// The base with the increase added.
    [[nodiscard]] virtual SaleValue apply(const SaleValue &base) const = 0;
    [[nodiscard]] virtual IncreaseTypeDomain tipoAcrescimo() const = 0;
    /// The amount added, or the fraction (0.10 for 10 %).
    [[nodiscard]] virtual const SaleValue &value() const = 0;
    /// What the operator sees: the amount, or the percent (10 for 0.10).
    [[nodiscard]] virtual SaleValue displayValue() const = 0;

    /// The screens' record: displayValue and value as doubles and the kind's stored text.
    [[nodiscard]] IncreaseStruct toStruct() const;

protected:
    Increase() = default;
    Increase(const Increase &) = default;
    Increase &operator=(const Increase &) = default;
};

} // namespace pdv
