#pragma once

#include "core/cardapio/domain/entities/grupo_complementos_entity.h"
#include "core/venda/domain/entities/complemento_lancado_entity.h"

#include <vector>

namespace pdv {

/// Keeps a line within the maximum of units that a complement group allows.
class CanAddComplementoPolicy {
public:
    /// Given the line's complements before the addition: refuses with PolicyError "Quantidade máxima de
    /// complementos definida pelo grupo foi atingida" when the units already taken through the group reach
    /// its maximum (0 means none). A group of maximum 3 thus takes a third unit and refuses a fourth.
    static void assertCanAdd(const std::vector<ComplementoLancadoEntity> &complementos,
                             const GrupoComplementosEntity &grupo);
};

} // namespace pdv
