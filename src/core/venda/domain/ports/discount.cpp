/*
 * Fills the screens' record from a discount through its virtual getters, so a concrete kind needs
 * no conversion of its own.
 */
#include "core/venda/domain/ports/discount.h"

#include "backend/schema/structs/fee_structs.h"

namespace pdv {

DiscountStruct Discount::toStruct() const {
    return DiscountStruct({.displayValue = displayValue().toDouble(),
                           .value = value().toDouble(),
                           .tipoDesconto = enumName(tipoDesconto())});
}

} // namespace pdv
