#pragma once

#include <QString>

namespace pdv {

/// A customer's CNPJ in the alphanumeric form: 12 characters of 0-9 or A-Z, then 2 check digits.
class Cnpj {
public:
    /// Normalizes and validates what the operator typed; throws ValidationDomainError.
    [[nodiscard]] static Cnpj create(const QString &input);
    /// Trusts text that was valid once: upper-cases it and changes nothing else; never throws.
    [[nodiscard]] static Cnpj fromDatabase(const QString &stored);

    /// Keeps the ASCII letters and digits, upper-cased.
    [[nodiscard]] static QString normalize(const QString &input);
    /// Throws ValidationDomainError with the first rule the text breaks.
    static void validate(const QString &normalized);

    [[nodiscard]] const QString &value() const noexcept { return m_value; }
    /// "12.ABC.345/01DE-35" for a well-formed value; any other value unchanged.
    [[nodiscard]] QString formatted() const;

    friend bool operator==(const Cnpj &a, const Cnpj &b) noexcept { return a.m_value == b.m_value; }

private:
    explicit Cnpj(QString value) : m_value(std::move(value)) {}
    QString m_value;
};

} // namespace pdv
