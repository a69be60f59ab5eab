#pragma once

#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

class Clock;

/// Sets the customer's CPF or CNPJ on a sale, replacing any set before.
class VendaUpsertDocumentoCpfCnpjUseCase {
public:
    explicit VendaUpsertDocumentoCpfCnpjUseCase(const Clock &clock) : m_clock(clock) {}

    /// The text as the operator typed it; a document that fails validation is refused with the
    /// ValidationDomainError the field shows.
    [[nodiscard]] VendaPtr execute(const VendaDomain &venda, const QString &documento) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
