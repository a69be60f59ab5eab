#pragma once

#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

class Clock;
class VendaEntityStruct;
class VendaMesaEntity;
struct VendaRow;

/// A sale of either kind from the screens' record or from its stored rows, chosen by its tipoVenda.
class VendaDomainMapper {
public:
    /// "balcao" or "mesa", else ValidationDomainError "(From struct) Tipo de venda não suportado".
    [[nodiscard]] static VendaPtr fromStruct(const VendaEntityStruct &venda, const Clock &clock);
    /// "balcao" or "mesa", exactly, else ValidationDomainError "(From row) Tipo de venda não suportado".
    [[nodiscard]] static VendaPtr fromRow(const VendaRow &row);
    /// Only table sales are shared: VendaMesaMapper::toVendaApiEntity.
    [[nodiscard]] static VendaFromApiEntity toVendaApiEntity(const VendaMesaEntity &venda, int numeroVenda);
};

} // namespace pdv
