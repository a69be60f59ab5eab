/*
 * Adds a complement to a launched product line and answers with the changed line or the error
 * text. The plain records become domain entities, the use case works on those, and the result is
 * turned back into a record for the caller.
 */
#include "app_kit/actions/venda_add_complemento_action.h"

#include "core/cardapio/domain/entities/complemento_produto_entity.h"
#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/use_cases/add_complemento_use_case.h"
#include "core/venda/domain/entities/complemento_lancado_entity.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyProdutoLancadoOuputStruct>
vendaAddComplementoAction(const AppDatabaseSource &databases, const Clock &clock, ComplementoEntityStruct complemento,
                          ProdutoLancadoEntityStruct produtoLancado, QString grupoComplementoId) {
    QString failure;
    try {
        // The conversions sit inside the try too, so a record refused with an exception is
        // answered like a refusal by the use case itself.
        ComplementoLancadoEntity novo =
            ComplementoLancadoEntity::create(clock, ComplementoProdutoEntity::fromStruct(complemento), grupoComplementoId);
        ProdutoLancadoEntity linha = ProdutoLancadoMapper::fromStruct(produtoLancado);
        const std::shared_ptr<AddComplementoUseCase> useCase = makeAddComplemento(databases);
        // Both entities are moved into the use case; from here on the changed line is the one it
        // returns.
        QCoro::Task<ProdutoLancadoEntity> adding = useCase->execute(std::move(novo), std::move(linha));
        const ProdutoLancadoEntity changed = co_await std::move(adding);
        TryModifyProdutoLancadoOuputStruct out(true, QStringLiteral("sucesso"), changed.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaAddComplementoAction falhou"), e);
        failure = errorText(e);
    }
    // Reached through the handler alone, since success returns from inside the try. The answer is
    // given no line.
    TryModifyProdutoLancadoOuputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
