/*
 * Delegates the removal to the line; both arguments come by value, so the coroutine frame owns
 * what it works on.
 */
#include "core/venda/application/use_cases/remove_observacao_produto_use_case.h"

namespace pdv {

QCoro::Task<ProdutoLancadoEntity>
RemoveObservacaoProdutoUseCase::execute(ProdutoLancadoEntity produto, ObservacaoProdutoLancadaEntity observacao) const {
    ProdutoLancadoEntity alterado = produto.removeObservacao(observacao);
    co_return alterado;
}

} // namespace pdv
