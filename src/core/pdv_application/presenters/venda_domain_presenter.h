#pragma once

#include "backend/schema/structs/venda_structs.h"

namespace pdv {

class VendaDomain;
struct VendaRow;

/// A sale of either kind as the screens' record, through its kind's presenter.
class VendaDomainPresenter {
public:
    /// A class other than the two kinds fails with ValidationDomainError "(venda domain presenter) tipo de
    /// venda não suportado".
    [[nodiscard]] static VendaEntityStruct toStruct(const VendaDomain &venda);
    /// The stored sale mapped (VendaDomainMapper::fromRow) and presented.
    [[nodiscard]] static VendaEntityStruct fromRowToStruct(const VendaRow &row);
};

} // namespace pdv
