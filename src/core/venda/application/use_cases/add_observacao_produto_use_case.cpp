#include "core/venda/application/use_cases/add_observacao_produto_use_case.h"

namespace pdv {

// Nothing is awaited: the task completes in this call and only carries the result or the refusal.
QCoro::Task<ProdutoLancadoEntity> AddObservacaoProdutoUseCase::execute(ProdutoLancadoEntity produto,
                                                                       QString texto) const {
    const ObservacaoProdutoLancadaEntity observacao = ObservacaoProdutoLancadaEntity::create(m_clock, texto);
    ProdutoLancadoEntity alterado = produto.addObservacao(observacao);
    co_return alterado;
}

} // namespace pdv
