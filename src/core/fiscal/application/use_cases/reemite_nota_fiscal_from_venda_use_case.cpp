/*
 * Requests a re-issue in two layers: reemitir does the work and signals trouble by throwing, and
 * execute turns the outcome into a message and a success flag. The work runs from the queue check,
 * through an optional change of client on the stored sale, to the gateway call. A step that throws
 * stops the ones after it.
 */
#include "core/fiscal/application/use_cases/reemite_nota_fiscal_from_venda_use_case.h"

#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "core/job/domain/ports/job_repository.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pessoa/domain/ports/clientes_repository_contract.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

ReemiteNotaFiscalFromVendaUseCase::ReemiteNotaFiscalFromVendaUseCase(
    std::shared_ptr<FiscalGateway> gateway, std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
    std::shared_ptr<ClientesRepositoryContract> clientes, std::shared_ptr<JobRepository> jobs, const Clock &clock)
    : m_gateway(std::move(gateway)), m_vendas(std::move(vendas)), m_clientes(std::move(clientes)),
      m_jobs(std::move(jobs)), m_clock(clock) {}

QCoro::Task<ResultadoSolicitacaoFiscal> ReemiteNotaFiscalFromVendaUseCase::execute(QString vendaId,
                                                                                   std::optional<QString> clienteId,
                                                                                   std::optional<int> numero) {
    LogService::d(QStringLiteral("Reemitindo nota fiscal para venda ") + vendaId + QStringLiteral(" modelo"));
    std::optional<QString> recusa;
    bool falhou = false;
    try {
        co_await reemitir(vendaId, std::move(clienteId), numero);
    } catch (const FiscalError &e) {
        // Only a FiscalError has its text shown to the operator; the details of other standard
        // exceptions go to the log and the operator gets the general message.
        recusa = e.message();
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("Erro ao reemitir nota fiscal da venda ") + vendaId, e);
        falhou = true;
    }
    if (recusa) co_return ResultadoSolicitacaoFiscal{*recusa, false};
    if (falhou) co_return ResultadoSolicitacaoFiscal{QStringLiteral("Tentativa de reemissão falhou"), false};
    co_return ResultadoSolicitacaoFiscal{
        QStringLiteral("Solicitação de reemisão enviada com sucesso, aguarde alguns segundos..."), true};
}

QCoro::Task<> ReemiteNotaFiscalFromVendaUseCase::reemitir(QString vendaId, std::optional<QString> clienteId,
                                                          std::optional<int> numero) {
    // Checked before the client is touched, so a sale refused for a queued job keeps its stored
    // client. The refusal is a FiscalError so that execute passes its text on.
    const bool naFila = co_await m_jobs->hasQueuedJob(JobKey::emitir_nota_from_venda, vendaId);
    if (naFila) throw FiscalError(QStringLiteral("Já existe uma emissão fiscal pendente na fila para esta venda"));
    // Without a new client the sale is neither read nor updated here, and the request goes
    // straight to the gateway.
    if (clienteId) {
        const ClienteEntity cliente = co_await m_clientes->getClienteById(*clienteId);
        LogService::d(QStringLiteral("Novo cliente selecionado para reemissão ") + cliente.nome);
        const std::optional<VendaRow> row = co_await m_vendas->getVendaById(vendaId);
        if (!row) throw NotFoundDomainError(QStringLiteral("Venda não encontrada para reemissão"));
        const VendaPtr comCliente = VendaDomainMapper::fromRow(*row)->setCliente(m_clock, cliente);
        // Stored before the request goes out, because the gateway call carries only the sale id
        // and the number, not the client.
        co_await m_vendas->updateVenda(comCliente);
    }
    co_await m_gateway->reemitirNotaFromVendaPos(vendaId, numero);
}

} // namespace pdv
