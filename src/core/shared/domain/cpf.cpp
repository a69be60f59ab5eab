/*
 * Validates a typed CPF by reducing it to digits and recomputing the last two from the ones before
 * them. Values from storage bypass that test, which is why formatted looks at length and digits
 * again before slicing.
 */
#include "core/shared/domain/cpf.h"

#include "shared/errors/errors.h"
#include "shared/helpers/ascii_text.h"

namespace pdv {
namespace {

int digitAt(const QString &digits, qsizetype i) { return digits.at(i).unicode() - u'0'; }

// Check digit over the first `count` digits, the first weighing count + 1 and the last 2.
int checkDigit(const QString &digits, int count) {
    // For 123456789 the sum is 210, and 2100 % 11 is 10, which becomes 0; with that 0 appended the
    // sum is 255, and 2550 % 11 gives 9, hence 123.456.789-09.
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += digitAt(digits, i) * (count + 1 - i);
    const int r = (sum * 10) % 11;
    return r == 10 ? 0 : r;
}

bool isValidCpf(const QString &digits) {
    // Repeated digits pass the arithmetic but are no CPF.
    if (digits.count(digits.at(0)) == digits.size()) return false;
    return checkDigit(digits, 9) == digitAt(digits, 9) && checkDigit(digits, 10) == digitAt(digits, 10);
}

} // namespace

Cpf Cpf::create(const QString &input) {
    QString digits = normalize(input);
    validate(digits);
    return Cpf(std::move(digits));
}

Cpf Cpf::fromDatabase(const QString &stored) { return Cpf(stored); }

QString Cpf::normalize(const QString &input) { return ascii::digitsOnly(input); }

void Cpf::validate(const QString &digits) {
    if (digits.size() != 11) throw ValidationDomainError(QStringLiteral("CPF deve conter 11 dígitos"));
    // Text from create holds digits only by now; this serves callers that pass their own text to
    // validate.
    if (!ascii::allDigits(digits)) throw ValidationDomainError(QStringLiteral("CPF deve conter apenas números"));
    if (!isValidCpf(digits)) throw ValidationDomainError(QStringLiteral("CPF inválido"));
}

QString Cpf::formatted() const {
    if (m_value.size() != 11 || !ascii::allDigits(m_value)) return m_value;
    return m_value.mid(0, 3) + u'.' + m_value.mid(3, 3) + u'.' + m_value.mid(6, 3) + u'-' + m_value.mid(9, 2);
}

} // namespace pdv
