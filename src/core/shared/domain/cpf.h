#pragma once

#include <QString>

namespace pdv {

/// A customer's CPF: 11 digits after create, or any text read back from storage.
class Cpf {
public:
    /// Normalizes and validates what the operator typed; throws ValidationDomainError.
    [[nodiscard]] static Cpf create(const QString &input);
    /// Trusts text that was valid once; never throws.
    [[nodiscard]] static Cpf fromDatabase(const QString &stored);

    /// Keeps the ASCII digits only.
    [[nodiscard]] static QString normalize(const QString &input);
    /// Throws ValidationDomainError with the first rule the text breaks.
    static void validate(const QString &digits);

    [[nodiscard]] const QString &value() const noexcept { return m_value; }
    /// "123.456.789-09" for 11 digits; any other value unchanged.
    [[nodiscard]] QString formatted() const;

    friend bool operator==(const Cpf &a, const Cpf &b) noexcept { return a.m_value == b.m_value; }

private:
    explicit Cpf(QString value) : m_value(std::move(value)) {}
    QString m_value;
};

} // namespace pdv
