/*
 * Fills the screens' record from an increase through its virtual getters, so a concrete kind needs
 * no conversion of its own.
 */
#include "core/venda/domain/ports/increase.h"

#include "backend/schema/structs/fee_structs.h"

namespace pdv {

IncreaseStruct Increase::toStruct() const {
    return IncreaseStruct({.displayValue = displayValue().toDouble(),
                           .value = value().toDouble(),
                           .tipoAcrescimo = enumName(tipoAcrescimo())});
}

} // namespace pdv
