/*
 * Takes a note off a launched line through a use case: the structs are mapped to entities, the use
 * case returns the changed line, and that goes back as a struct. An exception from the mapping,
 * the factory or the awaited work reaches the same handler, which fills the failure answer.
 */
#include "app_kit/actions/venda_remove_observacao_produto_action.h"

#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/use_cases/remove_observacao_produto_use_case.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

// The coroutine keeps databases as a reference, not as a copy, so the caller should keep it alive
// until the task is done.
QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaRemoveObservacaoProdutoAction(const AppDatabaseSource &databases, ObservacaoProdutoLancadaEntityStruct observacao,
                                   ProdutoLancadoEntityStruct produtoLancado) {
    QString failure;
    try {
        ProdutoLancadoEntity linha = ProdutoLancadoMapper::fromStruct(produtoLancado);
        ObservacaoProdutoLancadaEntity nota = ObservacaoProdutoLancadaMapper::fromStruct(observacao);
        const std::shared_ptr<RemoveObservacaoProdutoUseCase> useCase = makeRemoveObservacaoProduto(databases);
        // Both entities are moved in, so neither may be read after this line.
        QCoro::Task<ProdutoLancadoEntity> removing = useCase->execute(std::move(linha), std::move(nota));
        const ProdutoLancadoEntity changed = co_await std::move(removing);
        TryModifyProdutoLancadoOuputStruct out(true, QStringLiteral("sucesso"), changed.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaRemoveObservacaoProdutoAction falhou"), e);
        failure = errorText(e);
    }
    TryModifyProdutoLancadoOuputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
