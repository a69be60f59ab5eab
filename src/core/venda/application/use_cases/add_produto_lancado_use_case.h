#pragma once

#include "core/venda/domain/ports/venda_domain.h"

namespace pdv {

class Clock;
struct ProdutoEntity;

/// Launches one unit of a menu product on a sale, at the product's price.
class AddProdutoLancadoUseCase {
public:
    explicit AddProdutoLancadoUseCase(const Clock &clock) : m_clock(clock) {}

    /// The new line, launched now by `usuario`, and the sale that holds it. A product without a positive
    /// price is refused ("Valor do produto lançado tem que ser maior que 0").
    [[nodiscard]] VendaDomain::ProdutoAlterado execute(const ProdutoEntity &produto, const UsuarioPdvEntity &usuario,
                                                       const VendaDomain &venda) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
