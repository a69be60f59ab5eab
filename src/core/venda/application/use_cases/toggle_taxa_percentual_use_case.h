#pragma once

#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

class Clock;
struct TaxaEntity;

/// Switches a percentual fee on or off on a sale. Unguarded: the fee dialog authorizes its operator
/// before it switches.
class ToggleTaxaPercentualUseCase {
public:
    explicit ToggleTaxaPercentualUseCase(const Clock &clock) : m_clock(clock) {}

    /// The fee's entry, as a launch by `lancadoPorId` would make it, given to the sale's
    /// toggleTaxaPercentual with the flag.
    [[nodiscard]] VendaPtr execute(bool ligada, const QString &lancadoPorId, const TaxaEntity &taxa,
                                   const VendaDomain &venda) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
