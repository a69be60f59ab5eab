#include "core/venda/domain/value_objects/sale_limits.h"

#include "core/venda/domain/value_objects/sale_value.h"
#include "shared/errors/errors.h"

#include <cmath>

namespace pdv {

namespace {

// R$ 9.999.999,99 in cents.
const Decimal &valorMaximo() {
    static const Decimal maximo(999'999'999, 2);
    return maximo;
}

/// R$ 9.999.000,00 either way: an amount within it rounds to cents well inside the bounds.
constexpr double kValorSemDuvida = 9'999'000.0;

[[noreturn]] void refuse(const QString &campo) {
    throw ValidationDomainError(QStringLiteral("Valor inválido: ") + campo);
}

} // namespace

void checkQuantidadeLimite(double quantidade, const QString &campo) {
    if (std::isnan(quantidade) || quantidade > kQuantidadeMaxima) refuse(campo);
}

void checkValorLimite(double valor, const QString &campo) {
    // Far from the largest amount no rounding to cents can pass it, and the exact check costs as much as
    // reading a menu row's columns (the whole menu's prices come through here). Not a number fails this test.
    if (std::abs(valor) < kValorSemDuvida) return;
    // Compared as the cents it becomes: 9999999.994 rounds to the largest amount and stays allowed.
    if (!std::isfinite(valor)) refuse(campo);
    if (valor > 1e8) refuse(campo);
    const auto centavos = Decimal::fromDouble(valor, SaleValue::kMoneyPlaces);
    if (!centavos || *centavos > valorMaximo()) refuse(campo);
}

void checkValorLimite(const SaleValue &valor, const QString &campo) {
    if (valor.decimal() > valorMaximo()) refuse(campo);
}

} // namespace pdv
