/*
 * Accepts either document in one field and decides which it is from the text itself: after
 * normalizing, 11 digits go to Cpf and 14 characters to Cnpj, whose own create checks the digits.
 * Stored text takes a separate path that only classifies it, so an incomplete document can still
 * be loaded and shown.
 */
#include "core/shared/domain/documento_cpf_cnpj.h"

#include "core/shared/domain/cnpj.h"
#include "core/shared/domain/cpf.h"
#include "shared/errors/errors.h"
#include "shared/helpers/ascii_text.h"

#include <algorithm>

namespace pdv {
namespace {

constexpr qsizetype kMaxLength = 14;

bool hasLetter(const QString &text) { return std::any_of(text.begin(), text.end(), ascii::isUpper); }

// Tells the operator which part is missing before any check digit is computed.
void validateLengthForSave(const QString &text) {
    const bool letters = hasLetter(text);
    if (text.isEmpty()) throw ValidationDomainError(QStringLiteral("Informe o CPF ou CNPJ"));
    if (text.size() > kMaxLength)
        throw ValidationDomainError(QStringLiteral("Documento deve conter no máximo 14 caracteres"));
    if (!letters && text.size() < 11) throw ValidationDomainError(QStringLiteral("CPF incompleto para validar"));
    // Eleven characters count as a CPF only without letters: ABC12345678 falls through to the
    // incomplete CNPJ message, as do 12 or 13 digits. create relies on this when it picks the kind
    // by size alone.
    if (!letters && text.size() == 11) return;
    if (text.size() == kMaxLength) return;
    throw ValidationDomainError(QStringLiteral("CNPJ incompleto para validar"));
}

} // namespace

DocumentoCpfCnpj DocumentoCpfCnpj::create(const QString &input) {
    const QString text = sanitizeInput(input);
    validateLengthForSave(text);
    if (text.size() == 11) return DocumentoCpfCnpj(Cpf::create(text).value(), TipoDocumentoCpfCnpj::cpf);
    return DocumentoCpfCnpj(Cnpj::create(text).value(), TipoDocumentoCpfCnpj::cnpj);
}

DocumentoCpfCnpj DocumentoCpfCnpj::fromDatabase(const QString &stored) {
    // Not sanitizeInput, which throws above 14 characters, while loading must not fail on length.
    QString text = ascii::alnumUpper(stored);
    const TipoDocumentoCpfCnpj tipo = resolveTipo(text);
    return DocumentoCpfCnpj(std::move(text), tipo);
}

QString DocumentoCpfCnpj::sanitizeInput(const QString &input) {
    QString text = ascii::alnumUpper(input);
    if (text.size() > kMaxLength)
        throw ValidationDomainError(QStringLiteral("Documento deve conter no máximo 14 caracteres"));
    return text;
}

TipoDocumentoCpfCnpj DocumentoCpfCnpj::resolveTipo(const QString &normalized) {
    return !hasLetter(normalized) && normalized.size() < 12 ? TipoDocumentoCpfCnpj::cpf
                                                            : TipoDocumentoCpfCnpj::cnpj;
}

QString DocumentoCpfCnpj::formatted() const {
    // fromDatabase does not validate, so a partial value comes back unformatted instead of
    // throwing.
    return m_tipo == TipoDocumentoCpfCnpj::cpf ? Cpf::fromDatabase(m_value).formatted()
                                              : Cnpj::fromDatabase(m_value).formatted();
}

} // namespace pdv
