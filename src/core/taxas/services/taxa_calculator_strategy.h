#pragma once

#include "core/taxas/enums/tipo_taxa.h"
#include "core/venda/domain/value_objects/sale_value.h"

namespace pdv {

/// How a launched fee turns the sum of the taxable lines into that sum plus the fee. Holds the fee's
/// number exactly as the fee catalogue gives it.
class TaxaCalculatorStrategy {
public:
    explicit TaxaCalculatorStrategy(double valor) : m_valor(valor) {}
    virtual ~TaxaCalculatorStrategy() = default;

    /// The base plus the fee; the fee charged is apply(base) minus base.
    [[nodiscard]] virtual SaleValue apply(const SaleValue &base) const = 0;
    [[nodiscard]] virtual TipoTaxa tipoTaxa() const = 0;
    /// A fraction for a percentual fee (0.10 for 10 %), an amount for a fixed one; unrounded.
    [[nodiscard]] double valor() const noexcept { return m_valor; }

protected:
    TaxaCalculatorStrategy(const TaxaCalculatorStrategy &) = default;
    TaxaCalculatorStrategy &operator=(const TaxaCalculatorStrategy &) = default;

private:
    double m_valor;
};

/// A fee of a fraction of the base, the fraction kept to 4 places (0.125 charges 12.5 %).
class TaxaPercentualCalculator final : public TaxaCalculatorStrategy {
public:
    using TaxaCalculatorStrategy::TaxaCalculatorStrategy;
    /// A negative valor fails with "O valor da venda não pode ser negativo" at every call.
    [[nodiscard]] SaleValue apply(const SaleValue &base) const override;
    [[nodiscard]] TipoTaxa tipoTaxa() const override { return TipoTaxa::percentual; }
};

/// A fee of a fixed amount rounded to cents, charged whatever the base, 0 included.
class TaxaFixaCalculator final : public TaxaCalculatorStrategy {
public:
    using TaxaCalculatorStrategy::TaxaCalculatorStrategy;
    /// A negative valor fails with "O valor da venda não pode ser negativo" at every call.
    [[nodiscard]] SaleValue apply(const SaleValue &base) const override;
    [[nodiscard]] TipoTaxa tipoTaxa() const override { return TipoTaxa::fixo; }
};

/// A fee of a kind this terminal does not know: charges nothing, so the sale's totals stay defined.
class TaxaDesconhecidaCalculator final : public TaxaCalculatorStrategy {
public:
    using TaxaCalculatorStrategy::TaxaCalculatorStrategy;
    [[nodiscard]] SaleValue apply(const SaleValue &base) const override { return base; }
    [[nodiscard]] TipoTaxa tipoTaxa() const override { return TipoTaxa::unknown; }
};

} // namespace pdv
