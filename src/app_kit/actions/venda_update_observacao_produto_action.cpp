/*
 * Rewrites a note on a launched line through a use case: the line and the note are mapped to
 * entities, the use case returns the changed line, and that goes back as a struct. An exception at
 * whichever step becomes the failure answer at the bottom.
 */
#include "app_kit/actions/venda_update_observacao_produto_action.h"

#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/use_cases/update_observacao_produto_use_case.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

// The coroutine keeps databases as a reference, not as a copy, so the caller should keep it alive
// until the task is done.
QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaUpdateObservacaoProdutoAction(const AppDatabaseSource &databases, ObservacaoProdutoLancadaEntityStruct observacao,
                                   QString texto, ProdutoLancadoEntityStruct produtoLancado) {
    QString failure;
    try {
        ProdutoLancadoEntity linha = ProdutoLancadoMapper::fromStruct(produtoLancado);
        ObservacaoProdutoLancadaEntity nota = ObservacaoProdutoLancadaMapper::fromStruct(observacao);
        const std::shared_ptr<UpdateObservacaoProdutoUseCase> useCase = makeUpdateObservacaoProduto(databases);
        // The text goes in as typed, with no trimming here; linha and nota are moved and may not
        // be read afterwards.
        QCoro::Task<ProdutoLancadoEntity> updating = useCase->execute(std::move(linha), texto, std::move(nota));
        const ProdutoLancadoEntity changed = co_await std::move(updating);
        TryModifyProdutoLancadoOuputStruct out(true, QStringLiteral("sucesso"), changed.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaUpdateObservacaoProdutoAction falhou"), e);
        failure = errorText(e);
    }
    TryModifyProdutoLancadoOuputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
