#pragma once

#include <QString>

namespace pdv {

class SaleValue;

// Bounds no restaurant, bar or shop ever reaches. A value past them is a slip of the keyboard or a broken
// peer; let through, it would turn every total built on it into nonsense (1e300 × a price), so it is
// refused where it enters, naming what it was.

/// The largest quantity of a line, a complement or a fee.
inline constexpr double kQuantidadeMaxima = 99'999;

/// Refuses a quantity above kQuantidadeMaxima (or NaN) with "Valor inválido: <campo>".
void checkQuantidadeLimite(double quantidade, const QString &campo);
/// Refuses an amount above R$ 9.999.999,99 (or NaN, or an infinity) with "Valor inválido: <campo>".
void checkValorLimite(double valor, const QString &campo);
void checkValorLimite(const SaleValue &valor, const QString &campo);

} // namespace pdv
