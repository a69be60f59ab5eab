/*
 * Turns typed text into a checked CNPJ: create normalizes, validate tests length, shape and check
 * digits in that order, and only then is the value built. fromDatabase skips those tests, so
 * formatted cannot assume 14 well-formed characters and checks the shape itself.
 */
#include "core/shared/domain/cnpj.h"

#include "shared/errors/errors.h"
#include "shared/helpers/ascii_text.h"

#include <array>
#include <span>

namespace pdv {
namespace {

bool isBaseChar(QChar c) { return ascii::isDigit(c) || ascii::isUpper(c); }

// "^[A-Z0-9]{12}[0-9]{2}$"
bool isWellFormed(const QString &text) {
    if (text.size() != 14) return false;
    for (qsizetype i = 0; i < 12; ++i)
        if (!isBaseChar(text.at(i))) return false;
    return ascii::isDigit(text.at(12)) && ascii::isDigit(text.at(13));
}

// Letters count from 17 ("A") on, so the digits keep their face value.
int charValue(QChar c) {
    const int code = c.unicode();
    if (code < 48) throw ValidationDomainError(QStringLiteral("Caractere inválido para CNPJ"));
    return code - 48;
}

// Weighted sum modulo 11, used twice: 12 values give the first check digit, and the same 12 plus
// that digit give the second. For 12ABC34501DE the sums are 459, with remainder 8 and digit 3,
// then 424, with remainder 6 and digit 5, hence the ending 35.
int calcCheckDigit(std::span<const int> values) {
    static constexpr std::array<int, 12> weights12{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> weights13{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const std::span<const int> weights = values.size() == 12 ? std::span<const int>(weights12)
                                                             : std::span<const int>(weights13);
    int sum = 0;
    for (size_t i = 0; i < values.size() && i < weights.size(); ++i) sum += values[i] * weights[i];
    const int r = ((sum % 11) + 11) % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit.
    return r < 2 ? 0 : 11 - r;
}

bool isValidCnpj(const QString &text) {
    // Fourteen zeros sum to 0 and give check digits 00, so the arithmetic alone would accept them.
    if (text.count(text.at(0)) == text.size()) return false;
    std::array<int, 13> values{};
    for (qsizetype i = 0; i < 12; ++i) values[size_t(i)] = charValue(text.at(i));
    const int dv1 = calcCheckDigit(std::span<const int>(values.data(), 12));
    values[12] = dv1;
    const int dv2 = calcCheckDigit(values);
    return dv1 == text.at(12).unicode() - u'0' && dv2 == text.at(13).unicode() - u'0';
}

} // namespace

Cnpj Cnpj::create(const QString &input) {
    QString normalized = normalize(input);
    validate(normalized);
    return Cnpj(std::move(normalized));
}

Cnpj Cnpj::fromDatabase(const QString &stored) { return Cnpj(stored.toUpper()); }

QString Cnpj::normalize(const QString &input) { return ascii::alnumUpper(input); }

void Cnpj::validate(const QString &normalized) {
    if (normalized.size() != 14) throw ValidationDomainError(QStringLiteral("CNPJ deve conter 14 caracteres"));
    if (!isWellFormed(normalized))
        throw ValidationDomainError(QStringLiteral("CNPJ deve conter 14 caracteres válidos"));
    // Reads fixed positions up to index 13, so it has to come after the length and shape tests.
    if (!isValidCnpj(normalized)) throw ValidationDomainError(QStringLiteral("CNPJ inválido"));
}

QString Cnpj::formatted() const {
    if (!isWellFormed(m_value)) return m_value;
    return m_value.mid(0, 2) + u'.' + m_value.mid(2, 3) + u'.' + m_value.mid(5, 3) + u'/' + m_value.mid(8, 4) +
           u'-' + m_value.mid(12, 2);
}

} // namespace pdv
