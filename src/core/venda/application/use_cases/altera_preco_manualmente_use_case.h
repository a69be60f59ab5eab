#pragma once

#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

class Clock;

/// Sets a line's unit price by hand, where its product allows it.
class AlteraPrecoManualmenteUseCase {
public:
    explicit AlteraPrecoManualmenteUseCase(const Clock &clock) : m_clock(clock) {}

    /// The changed line and the sale that holds it; the sale's refusals pass unchanged.
    [[nodiscard]] VendaDomain::ProdutoAlterado execute(const VendaDomain &venda, const QString &produtoLancadoId,
                                                       double valorUnitario) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
