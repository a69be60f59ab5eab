/*
 * Range guards that return silently or throw, differing only in the bound and the message: 0
 * passes the first but fails the second, and 0.5 passes the second but fails the third.
 */
#include "core/shared/domain/validate_positive.h"

#include "shared/errors/errors.h"

namespace pdv {

void validatePositive(double value) {
    if (value < 0) throw ValidationDomainError(QStringLiteral("O valor da venda não pode ser negativo"));
}

void validateGreaterThanZero(const QString &message, double value) {
    if (value <= 0) throw ValidationDomainError(message);
}

void validateGreaterThanOne(const QString &message, double value) {
    if (value < 1) throw ValidationDomainError(message);
}

} // namespace pdv
