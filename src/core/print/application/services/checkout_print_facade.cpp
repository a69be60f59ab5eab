/*
 * Composes a sale's receipt for one printer, then delivers it or keeps it as a refused print. On
 * the printing path the printer is settled first, then the company and terminal are read, the
 * service writes into a deferred printer, the printers are cleared and the outcome is recorded.
 * The keeping path composes in the same way for a printer that is never reached, so a change to
 * what goes into the receipt has to be made in both.
 */
#include "core/print/application/services/checkout_print_facade.h"

#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/empresa/ports/empresa_repository.h"
#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/infra/drivers/deferred_thermal_printer.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

struct CabecalhoDoRecibo {
    EmpresaEntity empresa;
    TerminalEntity terminal;
};

// The company and the terminal a receipt names, both asked for before either is awaited.
QCoro::Task<CabecalhoDoRecibo> cabecalhoDoRecibo(std::shared_ptr<EmpresaRepository> empresas,
                                                 std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes) {
    // A QCoro task starts running when it is called, so the second read begins while the first may
    // still be pending.
    QCoro::Task<EmpresaEntity> lendoEmpresa = empresas->getEmpresa();
    QCoro::Task<TerminalEntity> lendoTerminal = configuracoes->getTerminal();
    EmpresaEntity empresa = co_await std::move(lendoEmpresa);
    TerminalEntity terminal = co_await std::move(lendoTerminal);
    co_return CabecalhoDoRecibo{std::move(empresa), std::move(terminal)};
}

} // namespace

QString impressoraDesativadaMessage(const ImpressoraEntity &impressora) {
    return QStringLiteral("A impressora ") + impressora.nome + QStringLiteral(" está desativada neste terminal.");
}

// recusadas may be null: guardarParaReimprimir then does nothing, and handle still prints.
CheckoutPrintFacade::CheckoutPrintFacade(std::shared_ptr<ICheckoutPrintService> service,
                                         std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                                         std::shared_ptr<EmpresaRepository> empresas,
                                         std::shared_ptr<GetPreferenciasTerminalUseCase> preferencias,
                                         std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas)
    : m_service(std::move(service)), m_configuracoes(std::move(configuracoes)), m_empresas(std::move(empresas)),
      m_preferencias(std::move(preferencias)), m_recusadas(std::move(recusadas)) {}

QCoro::Task<> CheckoutPrintFacade::handle(CheckoutPrintingEntity data, std::optional<ImpressoraEntity> impressora,
                                          CheckoutPrintFlags flags, Inactive inactive) {
    // The local shared_ptr keeps the use case alive for as long as the await lasts.
    const std::shared_ptr<GetPreferenciasTerminalUseCase> preferencias = m_preferencias;
    const PreferenciasTerminalEntity preferenciasTerminal = co_await preferencias->execute();
    // Noted before the fallback below fills impressora, because an inactive printer is treated
    // differently by origin. One the caller picked is refused or printed on, as inactive says; the
    // terminal's own ends in ComprovanteSemImpressoraError whatever inactive says.
    const bool escolhida = impressora.has_value();
    if (!escolhida && preferenciasTerminal.impressoraFinalizacao) {
        // entity can itself be empty, which leaves impressora empty and leads to the error below.
        impressora = preferenciasTerminal.impressoraFinalizacao->entity;
    }
    if (!impressora) {
        throw ComprovanteSemImpressoraError(QStringLiteral("O comprovante não foi impresso: nenhuma impressora de finalização "
                                                           "de venda está escolhida para este terminal nas Preferências."));
    }
    if (!impressora->ativo) {
        if (!escolhida) {
            throw ComprovanteSemImpressoraError(QStringLiteral("O comprovante não foi impresso: a impressora de finalização ") +
                                                impressora->nome + QStringLiteral(" está desativada neste terminal."));
        }
        if (inactive == Inactive::refuse) throw ValidationDomainError(impressoraDesativadaMessage(*impressora));
    }

    // Read only once a printer is settled, and outside the try: a failure here goes straight to
    // the caller, with no ticket composed that could be kept.
    QCoro::Task<CabecalhoDoRecibo> lendoCabecalho = cabecalhoDoRecibo(m_empresas, m_configuracoes);
    const CabecalhoDoRecibo cabecalho = co_await std::move(lendoCabecalho);

    // The printer form's test says itself whether the printer answered; nothing of it is kept.
    const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas =
        inactive == Inactive::refuse ? m_recusadas : nullptr;
    // The id and the label are taken now because data is moved away inside the try, and both are
    // needed after it.
    const QString vendaId = data.vendaId;
    const QString rotulo = rotuloDaVenda(enumName(data.tipoVenda), data.numeroMesa, data.codigoVenda);
    std::shared_ptr<DeferredThermalPrinter> entrega;
    // C++ does not allow co_await inside a catch handler, so the exception is held here and the
    // awaits that deal with it run after the block.
    std::exception_ptr failure;
    try {
        // Built first and delivered last, so that a receipt the printer refuses is known whole.
        entrega = std::make_shared<DeferredThermalPrinter>(*impressora);
        CheckoutPrintingEntity recibo = std::move(data);
        // Removed before composing, so that neither the paper nor a kept ticket carries it.
        if (!impressora->imprimirSenha) recibo.senha.reset();
        const std::shared_ptr<ICheckoutPrintService> service = m_service;
        co_await service->send(std::move(recibo), entrega, cabecalho.empresa, cabecalho.terminal, flags);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after a success and after a failure alike, before the outcome is recorded.
    co_await ThermalPrinterProvider::clearAll();
    if (failure) {
        LogService::e(QStringLiteral("Erro ao imprimir impressão final ") + errorText(failure));
        // Without a ticket there is nothing to reprint, and only the error goes on. entrega is
        // still null when its own construction threw.
        if (entrega && entrega->ticket()) {
            ImpressaoRecusada recusada{TipoImpressao::comprovante, vendaId, rotulo, impressora->id, impressora->nome,
                                       *entrega->ticket()};
            co_await guardarImpressaoRecusada(recusadas, std::move(recusada));
        }
        // Comes after the receipt is kept, so that when PrintCheckoutJobHandler::onFailure calls
        // guardarParaReimprimir, the conhecida check can find it and no second copy is made.
        std::rethrow_exception(failure);
    }
    // Reached only when send ended without an error. For the printer form's test the store is null
    // here too, so this function and guardarImpressaoRecusada must both accept a null store.
    co_await impressaoAceita(recusadas, TipoImpressao::comprovante, vendaId, impressora->id, impressora->nome);
}

QCoro::Task<> CheckoutPrintFacade::guardarParaReimprimir(CheckoutPrintingEntity data, CheckoutPrintFlags flags) {
    const std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = m_recusadas;
    if (!recusadas) co_return;
    const QString vendaId = data.vendaId;
    // Asked before the preferences, company and terminal are read, so a receipt already on record
    // costs a single lookup.
    const bool conhecida = co_await recusadas->conhecida(TipoImpressao::comprovante, vendaId);
    if (conhecida) co_return;
    const std::shared_ptr<GetPreferenciasTerminalUseCase> preferencias = m_preferencias;
    const PreferenciasTerminalEntity preferenciasTerminal = co_await preferencias->execute();
    // These are the cases in which handle, given no printer, throws ComprovanteSemImpressoraError;
    // here they end quietly.
    if (!preferenciasTerminal.impressoraFinalizacao || !preferenciasTerminal.impressoraFinalizacao->entity) co_return;
    const ImpressoraEntity impressora = *preferenciasTerminal.impressoraFinalizacao->entity;
    if (!impressora.ativo) co_return;

    QCoro::Task<CabecalhoDoRecibo> lendoCabecalho = cabecalhoDoRecibo(m_empresas, m_configuracoes);
    const CabecalhoDoRecibo cabecalho = co_await std::move(lendoCabecalho);

    const QString rotulo = rotuloDaVenda(enumName(data.tipoVenda), data.numeroMesa, data.codigoVenda);
    // The same ticket handle would have sent, built for a printer that is never reached.
    const auto guardado = std::make_shared<DeferredThermalPrinter>(impressora, DeferredThermalPrinter::Reach::never);
    CheckoutPrintingEntity recibo = std::move(data);
    // The same rule as in handle, needed again because the kept ticket is already composed when it
    // is reprinted.
    if (!impressora.imprimirSenha) recibo.senha.reset();
    const std::shared_ptr<ICheckoutPrintService> service = m_service;
    // There is no try here: an error while composing goes to the caller and nothing is kept.
    co_await service->send(std::move(recibo), guardado, cabecalho.empresa, cabecalho.terminal, flags);
    if (!guardado->ticket()) co_return;
    // Filed under the kind and sale id that conhecida looked up above, so that a later call for
    // the same sale stops there.
    ImpressaoRecusada recusada{TipoImpressao::comprovante, vendaId, rotulo, impressora.id, impressora.nome,
                               *guardado->ticket()};
    co_await guardarImpressaoRecusada(recusadas, std::move(recusada));
}

} // namespace pdv
