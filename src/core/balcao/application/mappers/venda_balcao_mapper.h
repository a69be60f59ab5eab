#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"

namespace pdv {

class Clock;
class VendaEntityStruct;
struct VendaRow;

/// A counter sale from the screens' record or its stored rows.
class VendaBalcaoMapper {
public:
    /// As the table mapper, without table number or status; senha reads empty when absent.
    [[nodiscard]] static VendaBalcaoEntity fromStruct(const VendaEntityStruct &venda, const Clock &clock);
    /// No checks of its own; the table columns are not read.
    [[nodiscard]] static VendaBalcaoEntity fromRow(const VendaRow &row);
};

} // namespace pdv
