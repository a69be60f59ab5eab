/*
 * Pairs the complements offered by a group with those already launched on a line, for a selection
 * list. The provider's rows drive the result and lancadoDe looks up the launched match for each,
 * so a launched complement without a row in the reading doesn't appear.
 */
#include "app_kit/actions/venda_selected_complementos_list.h"

#include "core/cardapio/application/complemento_produto_data_provider.h"
#include "core/cardapio/factories/make_complemento_produto_data_provider.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

// A launched complement missing its complement, id or group compares as the empty text.
std::optional<ComplementoLancadoEntityStruct> lancadoDe(const std::vector<ComplementoLancadoEntityStruct> &lancados,
                                                        const QString &complementoId, const QString &grupoId) {
    // The first match wins. The group counts as well as the complement: one launched through group
    // A isn't returned when the list is asked for group B.
    for (const ComplementoLancadoEntityStruct &lancado : lancados) {
        const QString id = lancado.hasComplemento() ? lancado.complemento().id() : QString();
        if (id == complementoId && lancado.grupoComplementoId() == grupoId) return lancado;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<ReadList<ComplementosSelectedOuputStruct>>
vendaSelectedComplementosList(const AppDatabaseSource &databases, ProdutoLancadoEntityStruct produtoLancado,
                              QString grupoComplementoId) {
    try {
        const std::shared_ptr<ComplementoProdutoDataProvider> provider = makeComplementoProdutoDataProvider(databases);
        ComplementosFilterOptions filtro{.grupoComplementosId = grupoComplementoId, .ativo = true};
        QCoro::Task<ReadList<ComplementoProdutoEntity>> reading = provider->getAll(std::nullopt, filtro);
        const ReadList<ComplementoProdutoEntity> complementos = co_await std::move(reading);
        ReadList<ComplementosSelectedOuputStruct> out;
        // The rows go into a new list, so the count of omitted ones has to be carried over by hand
        // or it would be lost.
        out.omitted = complementos.omitted;
        out.kind = OmittedRows::Complemento;
        out.reserve(complementos.size());
        for (const ComplementoProdutoEntity &complemento : complementos) {
            ComplementoEntityStruct s = complemento.toStruct();
            // This lookup needs the id of s, so it must come before s is moved into the list
            // below.
            std::optional<ComplementoLancadoEntityStruct> lancado =
                lancadoDe(produtoLancado.complementos(), s.id(), grupoComplementoId);
            out.emplace_back(std::move(s), std::move(lancado));
        }
        co_return out;
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaSelectedComplementosList falhou"), e);
        // A bare throw passes on the same exception, with its own type, for the caller to tell
        // apart.
        throw;
    }
}

} // namespace pdv
