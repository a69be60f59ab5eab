/*
 * Resends prints that a printer did not take, dismisses them, and keeps the record of which still
 * wait. Two stores feed it: order events, whose ticket is rebuilt from the stored lines, and
 * refused prints, whose bytes are sent as kept. Both kinds of resend go through one helper that
 * gets a ready driver, sends and releases the drivers, and a failure is resolved only after that
 * helper returns without throwing. The free functions at the end serve the other print paths: they
 * store a refusal, settle it once the document prints, and emit an event when a printer has prints
 * waiting.
 */
#include "core/print/application/services/falhas_impressao_service.h"

#include "core/pessoa/domain/policies/user_policies.h"
#include "core/print/application/impressora_data_provider.h"
#include "core/print/domain/events/impressora_respondeu_event.h"
#include "core/print/domain/ports/i_order_print_service.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace pdv {

namespace {

const QString kTag = QStringLiteral("(FALHAS IMPRESSAO): ");

// Sends through the ready driver of impressora, then lets go of every driver; a failure is logged under
// the printer's name and rethrown.
QCoro::Task<> imprimirDeNovo(ImpressoraEntity impressora, QString nome,
                             std::function<QCoro::Task<>(const ThermalPrinterProvider::Driver &)> envio) {
    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and the drivers must be released on failure too.
    std::exception_ptr failure;
    try {
        const ThermalPrinterProvider::Driver driver = co_await ThermalPrinterProvider::getReadyOrThrow(impressora);
        QCoro::Task<> enviando = envio(driver);
        co_await std::move(enviando);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike, before the rethrow, so no driver stays held when the
    // caller sees the error.
    co_await ThermalPrinterProvider::clearAll();
    if (failure) {
        LogService::e(kTag + QStringLiteral("falha ao imprimir de novo na ") + nome + QStringLiteral(": ") + errorText(failure));
        std::rethrow_exception(failure);
    }
}

} // namespace

// The user provider goes to the base class with the reprint policy, which is what authorize()
// checks in dispensar. The clock is kept by reference and must outlive the service. The store of
// refused prints may be null: order failures still work without it, while resending a refused
// print throws StateError.
FalhasImpressaoService::FalhasImpressaoService(std::shared_ptr<OrderPrintingJobDbRepository> events,
                                               std::shared_ptr<ImpressoraDataProvider> impressoras,
                                               PrintServiceFactory printServices,
                                               std::shared_ptr<UsuarioPdvDataProvider> usuarios, const Clock &clock,
                                               std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas)
    : UserPolicyAuthorizer(std::move(usuarios), std::make_shared<CanReimprimirPolicy>()), m_events(std::move(events)),
      m_recusadas(std::move(recusadas)), m_impressoras(std::move(impressoras)), m_printServices(std::move(printServices)),
      m_clock(clock) {}

QCoro::Task<std::vector<FalhaImpressaoPendente>> FalhasImpressaoService::pendentes() {
    return m_events->findPendingFailures();
}

// Resends a print kept as raw bytes. The record is read again by id first, so one that was settled
// since the list was loaded throws before anything reaches the printer.
QCoro::Task<> FalhasImpressaoService::enviarRecusada(FalhaImpressaoPendente falha) {
    const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = m_recusadas;
    if (!recusadas) throw StateError(QStringLiteral("Impressões recusadas indisponíveis"));
    const std::optional<ImpressaoRecusada> recusada = co_await recusadas->pendente(falha.id);
    if (!recusada) throw NotFoundDomainError(QStringLiteral("Impressão com falha não encontrada: ") + falha.id);
    const ImpressoraEntity impressora = co_await m_impressoras->getByIdentifier(falha.impressoraId);
    // The ticket as it was first sent: the customer never had it.
    const QByteArray conteudo = recusada->conteudo;
    // The bytes are captured by value, so the sender owns what it needs while the task is
    // suspended.
    QCoro::Task<> imprimindo = imprimirDeNovo(impressora, falha.impressoraNome, [conteudo](const ThermalPrinterProvider::Driver &driver) {
        return driver->sendPrint(conteudo);
    });
    // Resolving comes after this await on purpose: a failed send throws here and leaves the
    // refusal waiting for another try.
    co_await std::move(imprimindo);
    (void)co_await recusadas->resolver(falha.id, ResolucaoFalha::impressa, std::nullopt, std::nullopt);
}

// Resends one failure of either kind and marks it as printed. For an order it loads the event,
// keeps the lines of the failing printer, picks the ticket service and sends a trimmed copy; the
// stored event's lines are not changed here.
QCoro::Task<> FalhasImpressaoService::enviar(FalhaImpressaoPendente falha) {
    // A failure without an event id has no order lines to rebuild from, so it takes the path of
    // the kept bytes.
    if (falha.eventId.isEmpty()) {
        co_await enviarRecusada(std::move(falha));
        co_return;
    }
    const std::optional<OrderPrintingJobEntity> event = co_await m_events->getPrintingJobById(falha.eventId);
    if (!event) throw NotFoundDomainError(QStringLiteral("Evento de impressão não encontrado: ") + falha.eventId);
    std::vector<ProdutoPrintingEntity> linhas;
    bool ficha = false;
    for (const ProdutoPrintingEntity &linha : event->produtosPrinting) {
        // The event holds lines for several printers. With lines for A, A and B and a failure on
        // A, just the first two are sent, so B does not print twice.
        if (linha.impressoraId != falha.impressoraId) continue;
        // One token line is enough to make the whole ticket a token one; an unset flag counts as
        // false.
        ficha = ficha || linha.isFicha.value_or(false);
        linhas.push_back(linha);
    }
    const ImpressoraEntity impressora = co_await m_impressoras->getByIdentifier(falha.impressoraId);
    // Token tickets only for a counter sale, as when the event was first dispatched.
    const bool fichas = ficha && event->tipoVenda == TipoVenda::balcao;
    const std::shared_ptr<IOrderPrintService> service = m_printServices(fichas, event->tipoVenda);
    // The same senha rule as the first dispatch: only on a printer that prints it.
    OrderPrintingJobEntity copia = event->copyWith({.produtosPrintingEntity = std::move(linhas)});
    // A present but empty Optional clears the senha; leaving the field out of copyWith would keep
    // the old one.
    if (!impressora.imprimirSenha) copia = copia.copyWith({.senha = Optional<QString>::present(std::nullopt)});

    // The kitchen never had this ticket: it goes out as a first print, without the reprint mark.
    QCoro::Task<> imprimindo = imprimirDeNovo(impressora, falha.impressoraNome, [service, copia](const ThermalPrinterProvider::Driver &driver) {
        return service->send(copia, driver, false);
    });
    // As with refused prints, the failure is closed only once the send has succeeded.
    co_await std::move(imprimindo);
    (void)co_await m_events->resolveFailure(falha.id, ResolucaoFalha::impressa, m_clock.now().toLocalTime(),
                                            std::nullopt, std::nullopt);
}

// Looks the id up in a fresh list of waiting failures, so one already printed or dismissed is
// reported as not found.
QCoro::Task<> FalhasImpressaoService::reimprimir(QString falhaId) {
    const std::vector<FalhaImpressaoPendente> todas = co_await m_events->findPendingFailures();
    std::optional<FalhaImpressaoPendente> falha;
    for (const FalhaImpressaoPendente &f : todas) {
        if (f.id == falhaId) falha = f;
    }
    if (!falha) throw NotFoundDomainError(QStringLiteral("Impressão com falha não encontrada: ") + falhaId);
    // An exception here skips the announcement below, since the printer has not shown that it
    // works.
    co_await enviar(*falha);
    std::vector<std::pair<QString, QString>> impressora;
    impressora.emplace_back(falha->impressoraId, falha->impressoraNome);
    // The failure just printed is already resolved, so the printer is announced only if others
    // still wait on it.
    co_await anunciarImpressorasDeVolta(m_events, std::move(impressora));
}

// Works on the list read at the start. If the second of three fails, the first stays resolved, the
// other two keep waiting, and the caller gets the exception instead of a count of 1. Unlike
// reimprimir, it makes no announcement afterwards.
QCoro::Task<int> FalhasImpressaoService::reimprimirDaImpressora(QString impressoraId) {
    const std::vector<FalhaImpressaoPendente> daImpressora = co_await m_events->findPendingFailures(impressoraId);
    int impressas = 0;
    for (const FalhaImpressaoPendente &falha : daImpressora) {
        co_await enviar(falha);
        ++impressas;
    }
    co_return impressas;
}

// Ends a failure without printing it and records who did so. The permission check comes first,
// before either store is touched.
QCoro::Task<> FalhasImpressaoService::dispensar(QString falhaId, UsuarioPdvEntity usuario) {
    if (!authorize(usuario)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    bool dispensada = co_await m_events->resolveFailure(falhaId, ResolucaoFalha::dispensada,
                                                        m_clock.now().toLocalTime(), usuario.id, usuario.nome);
    const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = m_recusadas;
    // The id alone does not tell which store holds it, so the refused prints are tried only when
    // no order failure was ended.
    if (!dispensada && recusadas) {
        dispensada = co_await recusadas->resolver(falhaId, ResolucaoFalha::dispensada, usuario.id, usuario.nome);
    }
    if (!dispensada) throw NotFoundDomainError(QStringLiteral("Impressão com falha não encontrada: ") + falhaId);
    LogService::i(kTag + QStringLiteral("falha ") + falhaId + QStringLiteral(" dispensada por ") + usuario.nome);
}

QCoro::Task<> anunciarImpressorasDeVolta(std::shared_ptr<OrderPrintingJobDbRepository> events,
                                         std::vector<std::pair<QString, QString>> impressoras) {
    std::exception_ptr failure;
    try {
        QSet<QString> vistas;
        for (const auto &[id, nome] : impressoras) {
            // Callers may pass the same printer several times; each id is looked up once, so the
            // operator gets one offer for it. Entries without an id are skipped.
            if (id.isEmpty() || vistas.contains(id)) continue;
            vistas.insert(id);
            const std::vector<FalhaImpressaoPendente> esperando = co_await events->findPendingFailures(id);
            if (!esperando.empty()) AppEventBus::emit(ImpressoraRespondeuEvent(id, nome));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The error stops here because the print that led to this call has already come out and must
    // not look failed. One failed lookup also ends the search for the printers after it.
    if (failure) LogService::e(kTag + QStringLiteral("falha ao procurar impressões pendentes: ") + errorText(failure));
}

QCoro::Task<> guardarImpressaoRecusada(std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas,
                                       ImpressaoRecusada impressao) {
    if (!recusadas) co_return;
    // Built before the record is moved into registrar, as both log messages below still need it.
    const QString descricao = tipoImpressaoName(impressao.tipo) + QLatin1Char(' ') + impressao.referencia +
                              QStringLiteral(" na ") + impressao.impressoraNome;
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> guardando = recusadas->registrar(std::move(impressao));
        (void)co_await std::move(guardando);
        LogService::w(kTag + QStringLiteral("impressão recusada guardada para reimprimir: ") + descricao);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) LogService::e(kTag + QStringLiteral("impressão recusada não guardada (") + descricao + QStringLiteral("): ") +
                               errorText(failure));
}

QCoro::Task<> impressaoAceita(std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas, TipoImpressao tipo,
                              QString referencia, QString impressoraId, QString impressoraNome) {
    if (!recusadas) co_return;
    std::exception_ptr failure;
    try {
        // Matches by kind and reference, not by printer: a receipt refused on one printer and then
        // taken by another is settled too.
        QCoro::Task<int> resolvendo = recusadas->resolverImpressas(tipo, referencia);
        (void)co_await std::move(resolvendo);
        // Read after the settling above, so the document that just printed does not count as still
        // waiting.
        QCoro::Task<std::vector<FalhaImpressaoPendente>> lendo = recusadas->pendentesDaImpressora(impressoraId);
        const std::vector<FalhaImpressaoPendente> esperando = co_await std::move(lendo);
        if (!esperando.empty()) AppEventBus::emit(ImpressoraRespondeuEvent(impressoraId, impressoraNome));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) LogService::e(kTag + QStringLiteral("falha ao baixar impressões recusadas: ") + errorText(failure));
}

} // namespace pdv
