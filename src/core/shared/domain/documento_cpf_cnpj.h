#pragma once

#include <QString>

namespace pdv {

/// Which of the two documents a DocumentoCpfCnpj holds; the screens label it "CPF" or "CNPJ" by it.
enum class TipoDocumentoCpfCnpj { cpf, cnpj };

/// The customer's document on a sale: a CPF or a CNPJ, kept in its normalized text.
class DocumentoCpfCnpj {
public:
    /// Validates what the operator typed; throws ValidationDomainError with the text the field shows.
    [[nodiscard]] static DocumentoCpfCnpj create(const QString &input);
    /// Rebuilds a stored document, normalized or formatted, without validating it; never throws.
    [[nodiscard]] static DocumentoCpfCnpj fromDatabase(const QString &stored);

    /// Keeps the ASCII letters and digits, upper-cased; 15 or more of them throw ValidationDomainError.
    [[nodiscard]] static QString sanitizeInput(const QString &input);
    /// The kind a normalized text stands for: a CPF when it has no letter and fewer than 12 characters.
    [[nodiscard]] static TipoDocumentoCpfCnpj resolveTipo(const QString &normalized);

    /// The stored form: letters and digits only, upper-cased.
    [[nodiscard]] const QString &value() const noexcept { return m_value; }
    [[nodiscard]] TipoDocumentoCpfCnpj tipo() const noexcept { return m_tipo; }
    [[nodiscard]] QString formatted() const;

    /// The kind plays no part: the value alone identifies a document.
    friend bool operator==(const DocumentoCpfCnpj &a, const DocumentoCpfCnpj &b) noexcept {
        return a.m_value == b.m_value;
    }

private:
    DocumentoCpfCnpj(QString value, TipoDocumentoCpfCnpj tipo) : m_value(std::move(value)), m_tipo(tipo) {}
    QString m_value;
    TipoDocumentoCpfCnpj m_tipo;
};

} // namespace pdv
