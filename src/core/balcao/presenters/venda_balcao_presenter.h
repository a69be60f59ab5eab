#pragma once

#include "backend/schema/structs/venda_structs.h"

namespace pdv {

class VendaBalcaoEntity;

/// A counter sale as the screens' record: tipoVenda "balcao", its senha, no mesaInfo, never shared.
class VendaBalcaoPresenter {
public:
    [[nodiscard]] static VendaEntityStruct toStruct(const VendaBalcaoEntity &venda);
};

} // namespace pdv
