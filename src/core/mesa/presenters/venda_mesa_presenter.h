#pragma once

#include "backend/schema/structs/venda_structs.h"

namespace pdv {

class VendaMesaEntity;

/// A table sale as the screens' record: tipoVenda "mesa", mesaInfo with its number and status name, no senha.
class VendaMesaPresenter {
public:
    [[nodiscard]] static VendaEntityStruct toStruct(const VendaMesaEntity &venda);
};

} // namespace pdv
