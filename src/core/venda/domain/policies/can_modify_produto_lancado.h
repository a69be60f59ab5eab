#pragma once

#include "core/venda/domain/entities/produto_lancado_entity.h"

#include <utility>

namespace pdv {

/// Whether the screens may offer to edit a line: only one launched in the current edit.
class CanModifyProdutoLancado {
public:
    explicit CanModifyProdutoLancado(ProdutoLancadoEntity produtoLancado) : m_produtoLancado(std::move(produtoLancado)) {}

    [[nodiscard]] bool check() const noexcept { return !m_produtoLancado.lancadoPreviamente(); }

private:
    ProdutoLancadoEntity m_produtoLancado;
};

} // namespace pdv
