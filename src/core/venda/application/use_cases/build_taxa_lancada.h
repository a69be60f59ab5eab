#pragma once

#include "core/venda/domain/entities/taxa_lancada_entity.h"

namespace pdv {

class Clock;
class VendaDomain;

/// One unit of a catalogue fee for the sale, launched now by `lancadoPorId`, with the calculator of the
/// fee's kind and value. The two fee edits that launch build their entry the same way.
[[nodiscard]] TaxaLancadaEntity buildTaxaLancada(const Clock &clock, const QString &lancadoPorId,
                                                 const TaxaEntity &taxa, const VendaDomain &venda);

} // namespace pdv
