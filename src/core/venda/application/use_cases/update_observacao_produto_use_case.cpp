/*
 * Rewrites a note in two steps: the note is remade with the new text, then the line is remade with
 * that note. A refused text never reaches the line.
 */
#include "core/venda/application/use_cases/update_observacao_produto_use_case.h"

namespace pdv {

QCoro::Task<ProdutoLancadoEntity>
UpdateObservacaoProdutoUseCase::execute(ProdutoLancadoEntity produto, QString texto,
                                        ObservacaoProdutoLancadaEntity observacao) const {
    const ObservacaoProdutoLancadaEntity alterada = observacao.updateTexto(texto);
    ProdutoLancadoEntity alterado = produto.updateObservacao(alterada);
    co_return alterado;
}

} // namespace pdv
