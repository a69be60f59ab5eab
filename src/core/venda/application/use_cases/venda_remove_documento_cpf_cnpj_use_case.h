#pragma once

#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

class Clock;

/// Clears the customer's CPF or CNPJ from a sale.
class VendaRemoveDocumentoCpfCnpjUseCase {
public:
    explicit VendaRemoveDocumentoCpfCnpjUseCase(const Clock &clock) : m_clock(clock) {}

    [[nodiscard]] VendaPtr execute(const VendaDomain &venda) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
