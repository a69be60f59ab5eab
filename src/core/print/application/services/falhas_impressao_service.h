#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/venda/enums/tipo_venda.h"

#include <functional>
#include <memory>

namespace pdv {

class Clock;
class IOrderPrintService;
class ImpressoraDataProvider;
class ImpressoesRecusadasDbRepository;

/// The prints that a printer refused, of every kind: sending one again (an order print as the same
/// event's lines for that printer, as a first print, since the kitchen never had it; any other as the
/// ticket it was), dismissing one (a user allowed to reprint), and the offer to print what failed on a
/// printer once it prints again. Nothing here prints by itself.
class FalhasImpressaoService final : public UserPolicyAuthorizer {
public:
    /// The ticket service for a printer in token mode or not, and the sale's kind.
    using PrintServiceFactory = std::function<std::shared_ptr<IOrderPrintService>(bool isFicha, TipoVenda tipoVenda)>;

    FalhasImpressaoService(std::shared_ptr<OrderPrintingJobDbRepository> events,
                           std::shared_ptr<ImpressoraDataProvider> impressoras, PrintServiceFactory printServices,
                           std::shared_ptr<UsuarioPdvDataProvider> usuarios, const Clock &clock,
                           std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas = nullptr);

    [[nodiscard]] QCoro::Task<std::vector<FalhaImpressaoPendente>> pendentes();
    /// Sends the failed print to its printer again and, once printed, ends the failure. A failing printer
    /// leaves it waiting and reaches the caller. NotFoundDomainError when it is no longer waiting.
    [[nodiscard]] QCoro::Task<> reimprimir(QString falhaId);
    /// Sends again every failure waiting on the printer, oldest first, stopping at the first that fails.
    /// Gives how many printed.
    [[nodiscard]] QCoro::Task<int> reimprimirDaImpressora(QString impressoraId);
    /// PermissionError "Usuário não possui permissão" for a user without the reprint permission.
    [[nodiscard]] QCoro::Task<> dispensar(QString falhaId, UsuarioPdvEntity usuario);

private:
    [[nodiscard]] QCoro::Task<> enviar(FalhaImpressaoPendente falha);
    [[nodiscard]] QCoro::Task<> enviarRecusada(FalhaImpressaoPendente falha);

    std::shared_ptr<OrderPrintingJobDbRepository> m_events;
    std::shared_ptr<ImpressoesRecusadasDbRepository> m_recusadas;
    std::shared_ptr<ImpressoraDataProvider> m_impressoras;
    PrintServiceFactory m_printServices;
    const Clock &m_clock;
};

/// After a print that reached these printers (id and name): each that still has failed prints waiting is
/// announced (ImpressoraRespondeuEvent), so that the operator is offered to print them. Never throws: an
/// offer not made is only logged.
[[nodiscard]] QCoro::Task<> anunciarImpressorasDeVolta(std::shared_ptr<OrderPrintingJobDbRepository> events,
                                                     std::vector<std::pair<QString, QString>> impressoras);

/// Where every print path other than the order tickets (kept with their event) hands a print its printer
/// did not take: the failed-print banner then names it by kind and printer ("Falha ao imprimir o
/// comprovante no Caixa") and "Reimprimir" sends the same ticket again. Never throws: a print that can't
/// be kept is logged. Without a store (a path that keeps nothing) it does nothing.
[[nodiscard]] QCoro::Task<> guardarImpressaoRecusada(std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas,
                                                   ImpressaoRecusada impressao);
/// A print of the document that its printer took: the refused prints of the same document still waiting
/// end as printed (it is on paper now), and the printer is announced when it has others waiting. Never
/// throws; without a store it does nothing.
[[nodiscard]] QCoro::Task<> impressaoAceita(std::shared_ptr<ImpressoesRecusadasDbRepository> recusadas,
                                          TipoImpressao tipo, QString referencia, QString impressoraId,
                                          QString impressoraNome);

} // namespace pdv
