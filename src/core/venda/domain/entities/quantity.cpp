/*
 * Rounds a quantity through Decimal and back to double, throwing when Decimal gives no value for
 * the input.
 */
#include "core/venda/domain/entities/quantity.h"

#include "core/venda/domain/value_objects/sale_value.h"
#include "shared/errors/errors.h"

namespace pdv {

double roundQuantity(double quantidade) {
    const auto rounded = Decimal::fromDouble(quantidade, SaleValue::kQuantityPlaces);
    if (!rounded) throw ValidationDomainError(QStringLiteral("Valor inválido"));
    return rounded->toDouble();
}

} // namespace pdv
