/*
 * Builds a complete fee entry whether the switch goes on or off, and leaves it to the sale to act
 * on the flag.
 */
#include "core/venda/application/use_cases/toggle_taxa_percentual_use_case.h"

#include "core/venda/application/use_cases/build_taxa_lancada.h"

namespace pdv {

VendaPtr ToggleTaxaPercentualUseCase::execute(bool ligada, const QString &lancadoPorId, const TaxaEntity &taxa,
                                              const VendaDomain &venda) const {
    return venda.toggleTaxaPercentual(m_clock, buildTaxaLancada(m_clock, lancadoPorId, taxa, venda), ligada);
}

} // namespace pdv
