#include "core/pdv_application/actions/registry_list_actions.h"

#include "core/cardapio/application/complemento_produto_data_provider.h"
#include "core/cardapio/application/grupo_complementos_data_provider.h"
#include "core/cardapio/factories/make_complemento_produto_data_provider.h"
#include "core/cardapio/factories/make_grupo_complementos_data_provider.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <exception>

namespace pdv {

namespace {

// co_await is not allowed inside a catch block: the failure is kept and rethrown after it.
[[noreturn]] void rethrowAsListFailure(const char *action, const std::exception_ptr &failure) {
    LogService::f(QStringLiteral("(CADASTROS): %1 falhou").arg(QLatin1String(action)), failure);
    throw PdvError(errorText(failure));
}

} // namespace

QCoro::Task<std::vector<GrupoComplementosEntityStruct>>
grupoComplementosListAction(const AppDatabaseSource &databases, QString search, std::optional<bool> ativo,
                            std::optional<QString> produtoId) {
    std::vector<GrupoComplementosEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<GrupoComplementosDataProvider> provider = makeGrupoComplementosDataProvider(databases);
        GrupoComplementosFilterOptions filter;
        if (produtoId && !produtoId->isEmpty()) filter.produtoId = std::move(produtoId);
        filter.ativo = ativo;
        QCoro::Task<std::vector<GrupoComplementosEntity>> reading = provider->getAll(std::move(search), filter);
        const std::vector<GrupoComplementosEntity> grupos = co_await std::move(reading);
        out.reserve(grupos.size());
        for (const GrupoComplementosEntity &grupo : grupos) out.push_back(grupo.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("grupoComplementosListAction", failure);
    co_return out;
}

QCoro::Task<std::vector<ComplementoEntityStruct>>
complementosListAction(const AppDatabaseSource &databases, std::optional<QString> search, std::optional<bool> ativo) {
    std::vector<ComplementoEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ComplementoProdutoDataProvider> provider = makeComplementoProdutoDataProvider(databases);
        ComplementosFilterOptions filter;
        filter.ativo = ativo;
        QCoro::Task<std::vector<ComplementoProdutoEntity>> reading = provider->getAll(std::move(search), filter);
        const std::vector<ComplementoProdutoEntity> complementos = co_await std::move(reading);
        out.reserve(complementos.size());
        for (const ComplementoProdutoEntity &complemento : complementos) out.push_back(complemento.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("complementosListAction", failure);
    co_return out;
}

} // namespace pdv
