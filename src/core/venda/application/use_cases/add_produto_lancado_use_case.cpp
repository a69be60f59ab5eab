/*
 * Builds a line from the menu product, adds it to the sale and answers with both.
 */
#include "core/venda/application/use_cases/add_produto_lancado_use_case.h"

namespace pdv {

VendaDomain::ProdutoAlterado AddProdutoLancadoUseCase::execute(const ProdutoEntity &produto,
                                                               const UsuarioPdvEntity &usuario,
                                                               const VendaDomain &venda) const {
    ProdutoLancadoEntity linha = ProdutoLancadoEntity::create(m_clock, usuario, produto);
    VendaPtr nova = venda.addProduto(m_clock, linha);
    // The line is moved from only here, since addProduto above still needed it whole.
    return {std::move(linha), std::move(nova)};
}

} // namespace pdv
