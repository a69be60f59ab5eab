#pragma once

#include <QString>

namespace pdv {

// Guards on the amounts and quantities the sale domain takes in. Each throws ValidationDomainError;
// NaN passes all three, as no comparison with it holds.

/// Refuses a value below 0 with "O valor da venda não pode ser negativo".
void validatePositive(double value);
/// Refuses a value of 0 or less with the caller's message.
void validateGreaterThanZero(const QString &message, double value);
/// Refuses a value below 1 with the caller's message.
void validateGreaterThanOne(const QString &message, double value);

} // namespace pdv
