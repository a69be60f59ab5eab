/*
 * Maps the line and the complement to domain entities, has the line take the complement off and
 * maps the result back to a struct. There is no co_await, so once started the body runs to its end
 * without suspending.
 */
#include "app_kit/actions/venda_pop_complemento_action.h"

#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyProdutoLancadoOuputStruct> vendaPopComplementoAction(ProdutoLancadoEntityStruct produtoLancado,
                                                                          ComplementoLancadoEntityStruct complemento) {
    QString failure;
    try {
        // Both mappings and the removal share this one expression, so bad input and a refusal by
        // the line end in the same handler.
        const ProdutoLancadoEntity changed = ProdutoLancadoMapper::fromStruct(produtoLancado)
                                                 .popComplement(ComplementoLancadoMapper::fromStruct(complemento));
        TryModifyProdutoLancadoOuputStruct out(true, QStringLiteral("sucesso"), changed.toStruct());
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaPopComplementoAction falhou"), e);
        failure = errorText(e);
    }
    TryModifyProdutoLancadoOuputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
