/*
 * Serves the screens' registry reads: an action builds a provider or repository over the open
 * database, awaits the entities and copies them out as structs, along with the count of unreadable
 * rows where the source gives one. A failure caught on the way is kept until the try has ended and
 * then goes to rethrowAsListFailure, which logs it and throws a PdvError. The two single-product
 * lookups build a filter and leave the rest to umProdutoAtivo. impressorasListAction has no try,
 * so its failures reach the screen with their own type.
 */
#include "core/pdv_application/actions/registry_list_actions.h"

#include "core/cardapio/application/complemento_produto_data_provider.h"
#include "core/cardapio/application/grupo_complementos_data_provider.h"
#include "core/cardapio/factories/make_complemento_produto_data_provider.h"
#include "core/cardapio/factories/make_grupo_complementos_data_provider.h"
#include "core/cardapio/application/grupo_produto_data_provider.h"
#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/factories/make_grupo_produto_data_provider.h"
#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/pessoa/application/cliente_data_provider.h"
#include "core/pessoa/application/perfil_pdv_data_provider.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/factories/make_cliente_data_provider.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/print/application/impressora_data_provider.h"
#include "core/print/factories/make_impressora_data_provider.h"
#include "core/shared/application/app_database_source.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "shared/sql/sql_error.h"

#include <exception>

namespace pdv {

namespace {

// co_await is not allowed inside a catch block: the failure is kept and rethrown after it.
[[noreturn]] void rethrowAsListFailure(const char *action, const std::exception_ptr &failure) {
    // The log gets the action's name and the original exception. The PdvError below carries the
    // text alone, so a caller can't tell by type what failed.
    LogService::f(QStringLiteral("(CADASTROS): %1 falhou").arg(QLatin1String(action)), failure);
    throw PdvError(errorText(failure));
}

// The one product the filter names, or none. One that is there but can't be read throws: "not found" would
// send the operator looking for a product that is there. which names it for the operator, record for the log.
QCoro::Task<std::optional<ProdutoEntityStruct>> umProdutoAtivo(const AppDatabaseSource &databases, ProdutoFilterOptions filter,
                                                               QString which, QString record, const char *action) {
    // Stays empty if the filter matches nothing. action is a bare pointer that is read again after
    // the await, so callers have to pass a string literal or something that lives as long.
    std::optional<ProdutoEntityStruct> out;
    std::exception_ptr failure;
    try {
        // Held in the coroutine's frame until the read has finished, since the pending task may
        // still use it.
        const std::shared_ptr<ProdutoDataProvider> provider = makeProdutoDataProvider(databases);
        // There is no search text: the filter alone picks the product.
        QCoro::Task<ReadList<ProdutoEntity>> reading = provider->getAll(std::nullopt, std::move(filter));
        const ReadList<ProdutoEntity> produtos = co_await std::move(reading);
        // Three outcomes: a readable row wins, even if others were omitted; no rows with omitted
        // at 1 means the product exists but can't be read; no rows with omitted at 0 leaves the
        // answer empty.
        if (!produtos.empty()) {
            out = produtos.front().toStruct();
        } else if (produtos.omitted > 0) {
            // Thrown inside the try on purpose of the flow below: the catch keeps it, and it is
            // logged and rethrown like a failed query.
            throw sql::UnreadableRecordError(unreadableRecordText(OmittedRows::Produto, which), record);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure(action, failure);
    co_return out;
}

} // namespace

// The texts come by value, so the coroutine owns them across the await. databases comes by
// reference and is used before the first co_await; using it later would require the caller to keep
// it alive until the task ends.
QCoro::Task<ReadList<GrupoComplementosEntityStruct>>
grupoComplementosListAction(const AppDatabaseSource &databases, QString search, std::optional<bool> ativo,
                            std::optional<QString> produtoId) {
    ReadList<GrupoComplementosEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<GrupoComplementosDataProvider> provider = makeGrupoComplementosDataProvider(databases);
        GrupoComplementosFilterOptions filter;
        // An absent and an empty id both leave the filter's field at its default, so a screen with
        // no product picked can pass its empty text as it is.
        if (produtoId && !produtoId->isEmpty()) filter.produtoId = std::move(produtoId);
        // Passed on with its three states: true, false and no value, which is not the same as
        // false.
        filter.ativo = ativo;
        QCoro::Task<ReadList<GrupoComplementosEntity>> reading = provider->getAll(std::move(search), filter);
        const ReadList<GrupoComplementosEntity> grupos = co_await std::move(reading);
        // The counts don't travel with the entities, because out is a new list of another type.
        // Two levels are reported: omitted counts groups that are missing, omittedWithin counts
        // complements missing inside groups, and the two kinds tell the screen what to call them.
        out.omitted = grupos.omitted;
        out.kind = OmittedRows::GrupoComplementos;
        out.omittedWithin = grupos.omittedWithin;
        out.withinKind = OmittedRows::Complemento;
        out.reserve(grupos.size());
        for (const GrupoComplementosEntity &grupo : grupos) out.push_back(grupo.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before the co_return: after a failure out may be empty or half filled, and
    // returning it would pass for a complete list.
    if (failure) rethrowAsListFailure("grupoComplementosListAction", failure);
    co_return out;
}

QCoro::Task<ReadList<ComplementoEntityStruct>>
complementosListAction(const AppDatabaseSource &databases, std::optional<QString> search, std::optional<bool> ativo) {
    ReadList<ComplementoEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ComplementoProdutoDataProvider> provider = makeComplementoProdutoDataProvider(databases);
        ComplementosFilterOptions filter;
        filter.ativo = ativo;
        // The search goes on as given, absent or blank; this action does not normalise it.
        QCoro::Task<ReadList<ComplementoProdutoEntity>> reading = provider->getAll(std::move(search), filter);
        const ReadList<ComplementoProdutoEntity> complementos = co_await std::move(reading);
        // One level of counting is enough here, as the complements come as a flat list and not
        // inside groups.
        out.omitted = complementos.omitted;
        out.kind = OmittedRows::Complemento;
        out.reserve(complementos.size());
        for (const ComplementoProdutoEntity &complemento : complementos) out.push_back(complemento.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("complementosListAction", failure);
    co_return out;
}

QCoro::Task<ReadList<ProdutoEntityStruct>>
produtosListAction(const AppDatabaseSource &databases, QString search, std::optional<QString> grupoProdutoId,
                   std::optional<bool> ativo, std::optional<bool> ativoLocal) {
    ReadList<ProdutoEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ProdutoDataProvider> provider = makeProdutoDataProvider(databases);
        ProdutoFilterOptions filter;
        // The two flags are separate conditions, and one left without a value doesn't narrow the
        // list. With ativo true and ativoLocal empty, a product switched off locally still comes.
        filter.ativo = ativo;
        filter.ativoLocal = ativoLocal;
        // Moved only when it holds text; otherwise the group filter stays unset and products of
        // different groups come together.
        if (grupoProdutoId && !grupoProdutoId->isEmpty()) filter.grupoProdutosId = std::move(grupoProdutoId);
        QCoro::Task<ReadList<ProdutoEntity>> reading = provider->getAll(std::move(search), filter);
        const ReadList<ProdutoEntity> produtos = co_await std::move(reading);
        // An empty list with a count above zero means that products exist but couldn't be read,
        // which the screen can tell from a search without matches.
        out.omitted = produtos.omitted;
        out.kind = OmittedRows::Produto;
        out.reserve(produtos.size());
        for (const ProdutoEntity &produto : produtos) out.push_back(produto.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("produtosListAction", failure);
    co_return out;
}

QCoro::Task<std::optional<ProdutoEntityStruct>>
produtoAtivoAction(const AppDatabaseSource &databases, QString produtoId, std::optional<bool> ativoLocal) {
    // An empty id filters nothing: it would answer the first active product of all.
    if (produtoId.isEmpty()) co_return std::nullopt;
    // ativo is fixed to true, while ativoLocal is left to the caller: without a value, a product
    // that is inactive on this terminal is still answered.
    ProdutoFilterOptions filter;
    filter.ativo = true;
    filter.ativoLocal = ativoLocal;
    // Copied, not moved, because the id is needed again for the log record below.
    filter.id = produtoId;
    // No try here: umProdutoAtivo already logs and converts its failures, and a second round would
    // log them twice.
    QCoro::Task<std::optional<ProdutoEntityStruct>> reading =
        umProdutoAtivo(databases, std::move(filter), QString(), QStringLiteral("produto ") + produtoId, "produtoAtivoAction");
    co_return co_await std::move(reading);
}

QCoro::Task<ReadList<GrupoProdutoEntityStruct>>
grupoProdutosListAction(const AppDatabaseSource &databases, QString search, bool comProdutos,
                        std::optional<bool> ativo) {
    ReadList<GrupoProdutoEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<GrupoProdutoDataProvider> provider = makeGrupoProdutoDataProvider(databases);
        // The provider takes the arguments in another order than this action does. For callers, a
        // lone true after the search sets comProdutos; ativo then keeps its default of no value.
        QCoro::Task<ReadList<GrupoProdutoEntity>> reading = provider->getAll(ativo, comProdutos, std::move(search));
        const ReadList<GrupoProdutoEntity> grupos = co_await std::move(reading);
        out.omitted = grupos.omitted;
        // The kind is set even when nothing was omitted, so it says nothing by itself; the count
        // does.
        out.kind = OmittedRows::GrupoProdutos;
        out.reserve(grupos.size());
        for (const GrupoProdutoEntity &grupo : grupos) out.push_back(grupo.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("grupoProdutosListAction", failure);
    co_return out;
}

QCoro::Task<ReadList<ClienteEntityStruct>> clientesListAction(const AppDatabaseSource &databases,
                                                               std::optional<QString> search) {
    ReadList<ClienteEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<ClienteDataProvider> provider = makeClienteDataProvider(databases);
        // An absent search stays absent on its way to the provider; it is not turned into an empty
        // text.
        QCoro::Task<ReadList<ClienteEntity>> reading = provider->getAll(std::move(search));
        const ReadList<ClienteEntity> clientes = co_await std::move(reading);
        out.omitted = clientes.omitted;
        out.kind = OmittedRows::Cliente;
        out.reserve(clientes.size());
        for (const ClienteEntity &cliente : clientes) out.push_back(cliente.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached with out possibly half filled, if a toStruct call threw midway; the throw keeps such
    // a part list from the screen.
    if (failure) rethrowAsListFailure("clientesListAction", failure);
    co_return out;
}

QCoro::Task<ReadList<UsuarioPdvEntityStruct>> usuariosPdvListAction(const AppDatabaseSource &databases,
                                                                      std::optional<QString> search) {
    ReadList<UsuarioPdvEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<UsuarioPdvDataProvider> provider = makeUsuarioPdvDataProvider(databases);
        // The search is moved into the call, so it is no longer usable for a message further down.
        QCoro::Task<ReadList<UsuarioPdvEntity>> reading = provider->getAll(std::move(search));
        const ReadList<UsuarioPdvEntity> usuarios = co_await std::move(reading);
        out.omitted = usuarios.omitted;
        out.kind = OmittedRows::UsuarioPdv;
        out.reserve(usuarios.size());
        for (const UsuarioPdvEntity &usuario : usuarios) out.push_back(usuario.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("usuariosPdvListAction", failure);
    co_return out;
}

QCoro::Task<std::vector<PerfilPdvEntityStruct>> perfisPdvListAction(const AppDatabaseSource &databases) {
    std::vector<PerfilPdvEntityStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<PerfilPdvDataProvider> provider = makePerfilPdvDataProvider(databases);
        // The provider answers a plain vector, so there is no count of omitted rows to pass on,
        // unlike in the list actions above.
        QCoro::Task<std::vector<PerfilPdvEntity>> reading = provider->getAll();
        const std::vector<PerfilPdvEntity> perfis = co_await std::move(reading);
        out.reserve(perfis.size());
        for (const PerfilPdvEntity &perfil : perfis) out.push_back(perfil.toStruct());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("perfisPdvListAction", failure);
    co_return out;
}

QCoro::Task<bool> senhaUsuarioPdvEmUsoAction(const AppDatabaseSource &databases, QString senha,
                                             QString exceptUsuarioId) {
    // This initial false does not reach the caller after a failure: the rethrow comes first, so a
    // check that could not run is not mistaken for a PIN that is free.
    bool emUso = false;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<PessoasDbRepository> repository = makePessoaRepository(databases);
        // Asks the repository directly, without a provider, since the answer is a yes or no and
        // there are no entities to convert.
        QCoro::Task<bool> checking =
            repository->isPasswordUsedByAnotherActiveUsuario(std::move(senha), std::move(exceptUsuarioId));
        emUso = co_await std::move(checking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("senhaUsuarioPdvEmUsoAction", failure);
    co_return emUso;
}

QCoro::Task<ReadList<ClienteEntityStruct>> clientesComDocumentoAction(const AppDatabaseSource &databases,
                                                                      QString documento, QString exceptClienteId) {
    ReadList<ClienteEntityStruct> out;
    std::exception_ptr failure;
    try {
        const auto repository = std::make_shared<ClientesDbRepository>(databases.appDb());
        QCoro::Task<ReadList<ClienteEntity>> reading = repository->findClientesByDocumento(std::move(documento));
        const ReadList<ClienteEntity> clientes = co_await std::move(reading);
        for (const ClienteEntity &cliente : clientes) {
            // Leaves out the client being edited, which would otherwise clash with its own
            // document. If clients A and B share the document and exceptClienteId is A, the answer
            // holds B alone.
            if (cliente.id != exceptClienteId) out.push_back(cliente.toStruct());
        }
        // Passed on unfiltered, since an unreadable row can't be compared with exceptClienteId. An
        // empty list with a count above zero therefore does not prove that the document is free.
        out.omitted = clientes.omitted;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rethrowAsListFailure("clientesComDocumentoAction", failure);
    co_return out;
}

QCoro::Task<std::optional<ProdutoEntityStruct>> produtoPorEanAction(const AppDatabaseSource &databases, QString ean) {
    // The repository drops an empty EAN filter, which would answer the first active product of all.
    if (ean.trimmed().isEmpty()) co_return std::nullopt;
    // The blank test trims a copy; the filter below gets the code as it was read, with any
    // surrounding spaces.
    ProdutoFilterOptions filter;
    filter.ativo = true;
    // Fixed to true, unlike in produtoAtivoAction: a code read on this terminal does not find a
    // product switched off here.
    filter.ativoLocal = true;
    filter.codigoEan = ean;
    // Two wordings of the same code go along. For 789, the operator's text gets "com o código 789"
    // and the log record "produto de código EAN 789".
    QCoro::Task<std::optional<ProdutoEntityStruct>> reading =
        umProdutoAtivo(databases, std::move(filter), QStringLiteral("com o código ") + ean,
                       QStringLiteral("produto de código EAN ") + ean, "produtoPorEanAction");
    co_return co_await std::move(reading);
}

QCoro::Task<ReadList<ImpressoraEntityStruct>> impressorasListAction(const AppDatabaseSource &databases,
                                                                        std::optional<QString> produtoId) {
    // No try around these steps: wrapping them like the other actions would turn the failures into
    // PdvError and take away the type that callers tell them apart by.
    const std::shared_ptr<ImpressoraDataProvider> provider = makeImpressoraDataProvider(databases);
    // An empty id becomes an absent one, so the provider lists the terminal's printers instead of
    // looking for those routed to a product without an id.
    if (produtoId && produtoId->isEmpty()) produtoId.reset();
    QCoro::Task<ReadList<ImpressoraEntity>> reading = provider->getAll(std::move(produtoId));
    const ReadList<ImpressoraEntity> impressoras = co_await std::move(reading);
    ReadList<ImpressoraEntityStruct> out;
    // Carried over by hand as in the other lists; without it an unreadable printer would vanish
    // from the screen with no notice.
    out.omitted = impressoras.omitted;
    out.kind = OmittedRows::Impressora;
    out.reserve(impressoras.size());
    for (const ImpressoraEntity &impressora : impressoras) out.push_back(impressora.toStruct());
    co_return out;
}

} // namespace pdv
