/*
 * Wires the closing history, the overview and the start-up offer of an unprinted closing to their
 * use cases, handing them over as callables. The listing, the report's print and the current
 * operation build their use case at each call, while the overview's access use case and the
 * pending closing's store are built once, as the services are put together. The databases are
 * captured by address, so they must outlive the callables made here and the work those start.
 */
#include "pages/caixa/caixa_consulta_services.h"

#include "app_kit/nav/screen_services.h"
#include "core/caixa/application/fechamento_pendente_store.h"
#include "core/caixa/factories/make_find_many_operacoes_finalizadas.h"
#include "core/caixa/factories/make_get_current_operacao.h"
#include "core/caixa/factories/make_get_operacao_by_id_use_case.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "core/print/domain/entities/impressora_entity.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/factories/make_print_encerramento_by_operacao_id.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "pages/caixa/caixa_shared/fechamento_pendente_oferta.h"
#include "shared/log/log_service.h"

#include <memory>

namespace pdv {

namespace {

// The use cases are made at each call, so that a configuration not loaded yet is a failure the page shows
// rather than a page that cannot open.
QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> listarEncerramentos() {
    // The shared pointer lives in the coroutine's frame, so the use case exists until the read
    // ends. An exception from the factory reaches the caller through the task, like a failed read.
    const std::shared_ptr<FindManyOperacoesFinalizadas> listar = makeFindManyOperacoesFinalizadas();
    QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> lendo = listar->execute();
    std::vector<FindManyOperacoesFinalizadasRes> lidas = co_await std::move(lendo);
    co_return lidas;
}

// The id and the printer come by value because the coroutine may suspend, and a reference to a
// caller's temporary would dangle by the time it resumes.
QCoro::Task<> imprimirEncerramento(const AppDatabaseSource *databases, QString operacaoId,
                                   ImpressoraEntityStruct impressora) {
    const std::shared_ptr<PrintEncerramentoByOperacaoIdUseCase> imprimir =
        makePrintEncerramentoByOpereacaoId(makeGetOperacaoByIdUseCase(), databases);
    ImpressoraEntity destino = ImpressoraEntity::fromStruct(impressora);
    QCoro::Task<> imprimindo = imprimir->execute(std::move(operacaoId), std::move(destino));
    co_await std::move(imprimindo);
}

/// The report's print, its refusal kept in these databases for the failed-print banner.
HistoricoEncerramentosModel::Imprimir imprimirEncerramentoCom(const AppDatabaseSource &databases) {
    // A pointer is captured so that the function can be copied without touching the databases. The
    // lambda is not a coroutine: it passes the pointer on as an argument, so the print goes on
    // even if the function object is destroyed meanwhile.
    const AppDatabaseSource *source = &databases;
    return [source](QString operacaoId, ImpressoraEntityStruct impressora) {
        return imprimirEncerramento(source, std::move(operacaoId), std::move(impressora));
    };
}

// Tells whether a refused print of this operation's closing report is already on record. The print
// type is part of the question, so refused prints of another type don't count.
QCoro::Task<bool> relatorioRecusado(const AppDatabaseSource *databases, QString operacaoId) {
    const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = makeImpressoesRecusadasRepository(*databases);
    QCoro::Task<bool> consultando = recusadas->conhecida(TipoImpressao::fechamentoCaixa, std::move(operacaoId));
    const bool conhecida = co_await std::move(consultando);
    co_return conhecida;
}

// Built inside the coroutine, so a failing factory also shows up as a failed task.
QCoro::Task<OperacaoCaixa> operacaoAtual() {
    const std::shared_ptr<GetCurrentOperacaoUseCase> ler = makeGetCurrentOperacao();
    QCoro::Task<OperacaoCaixa> lendo = ler->execute();
    OperacaoCaixa operacao = co_await std::move(lendo);
    co_return operacao;
}

} // namespace

// The values are given by position, so their order must follow the order Services expects.
HistoricoEncerramentosModel::Services historicoEncerramentosServices(Router &router, const ScreenServices &screens) {
    return {router,        screens.notifier,      screens.databases, screens.clock, &listarEncerramentos,
            imprimirEncerramentoCom(screens.databases)};
}

// An empty function means there is no offer. Calling one throws std::bad_function_call, so the
// caller has to test it first.
std::function<QCoro::Task<>()> ofertaFechamentoPendente(const ScreenServices &screens) {
    if (!screens.dialogs) return {};
    std::shared_ptr<FechamentoPendenteStore> pendente;
    // The store is built here rather than at the offer; if that fails, the error is logged and the
    // page goes without an offer instead of failing to open.
    try {
        pendente = makeFechamentoPendenteStore(screens.databases, screens.clock);
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(ROTAS): fechamento a imprimir indisponível"), e);
        return {};
    }
    FechamentoPendenteOfertaServices services{*screens.dialogs,   screens.notifier,     screens.databases,
                                              std::move(pendente), &listarEncerramentos,
                                              imprimirEncerramentoCom(screens.databases)};
    const AppDatabaseSource *source = &screens.databases;
    // An optional step, set by name after the positional values: the offer skips the banner check
    // when this is unset.
    services.recusadaNoAviso = [source](QString operacaoId) { return relatorioRecusado(source, std::move(operacaoId)); };
    // The services are captured by value, so the returned function stays usable after this call
    // ends, and each offer works on its own copy.
    return [services] { return oferecerFechamentoPendente(services); };
}

VisaoGeralModel::Services visaoGeralServices(Router &router, const ScreenServices &screens) {
    // Both lambdas below share this one use case, for a user already known and for a password
    // typed, and keep it alive as long as either is held.
    const std::shared_ptr<AcessoVisaoGeralUseCase> acesso = makeAcessoVisaoGeralUseCase(screens.databases);
    return {router,
            screens.notifier,
            screens.dialogs,
            screens.prompter,
            screens.usuarios,
            screens.clock,
            screens.checkInternet,
            &operacaoAtual,
            [acesso](const UsuarioPdvEntity &user) { return acesso->authorize(user); },
            [acesso](QString password) { return acesso->authorizeByPassword(std::move(password)); }};
}

} // namespace pdv
