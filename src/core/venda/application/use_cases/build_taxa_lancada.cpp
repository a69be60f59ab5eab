/*
 * Turns a catalogue fee into a launched entry that carries the sale's id. The sale is only read;
 * giving the entry to it is left to the caller.
 */
#include "core/venda/application/use_cases/build_taxa_lancada.h"

#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

TaxaLancadaEntity buildTaxaLancada(const Clock &clock, const QString &lancadoPorId, const TaxaEntity &taxa,
                                   const VendaDomain &venda) {
    return TaxaLancadaEntity::create(clock, lancadoPorId, taxa, makeTaxaCalculatorStrategy(taxa.tipo, taxa.valor),
                                     venda.id());
}

} // namespace pdv
