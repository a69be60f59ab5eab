#pragma once

#include "backend/schema/structs/venda_structs.h"

namespace pdv {

class VendaDomain;

/// The keys that both kinds of sale fill alike: totals as doubles, with what the customer pays (rounded
/// to cents) as valorFinal and valorTotalString, and dates in local time. The kind's presenter adds
/// tipoVenda, senha, mesaInfo and vendaCompartilhada.
[[nodiscard]] VendaEntityStruct::Fields vendaStructComum(const VendaDomain &venda);

} // namespace pdv
