/*
 * Adds a note to a launched product line: the record is converted to an entity, the use case
 * returns the changed line, and that is converted back for the answer. An exception on the way
 * becomes an answer with success false.
 */
#include "app_kit/actions/venda_add_observacao_produto_action.h"

#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/use_cases/add_observacao_produto_use_case.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyProdutoLancadoOuputStruct> vendaAddObservacaoProdutoAction(const AppDatabaseSource &databases,
                                                                                const Clock &clock, QString texto,
                                                                                ProdutoLancadoEntityStruct produtoLancado) {
    QString failure;
    try {
        ProdutoLancadoEntity linha = ProdutoLancadoMapper::fromStruct(produtoLancado);
        const std::shared_ptr<AddObservacaoProdutoUseCase> useCase = makeAddObservacaoProduto(databases, clock);
        // The text is passed on as received, with no check or trimming at this level; the line is
        // moved, so it must not be read afterwards.
        QCoro::Task<ProdutoLancadoEntity> adding = useCase->execute(std::move(linha), texto);
        const ProdutoLancadoEntity changed = co_await std::move(adding);
        TryModifyProdutoLancadoOuputStruct out(true, QStringLiteral("sucesso"), changed.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaAddObservacaoProdutoAction falhou"), e);
        failure = errorText(e);
    }
    // Runs when the try ended in an exception; the error text is the message, and no line goes
    // with it.
    TryModifyProdutoLancadoOuputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
