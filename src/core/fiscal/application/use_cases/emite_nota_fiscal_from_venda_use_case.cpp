/*
 * Sends one emission request for a sale after two checks that run in a fixed order: the sale must
 * be found, then no emission job for it may be queued. The first check that fails throws and ends
 * the call before the gateway is reached. Gateway errors are not caught here, so the caller
 * receives them unchanged.
 */
#include "core/fiscal/application/use_cases/emite_nota_fiscal_from_venda_use_case.h"

#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "core/job/domain/ports/job_repository.h"
#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

EmiteNotaFiscalFromVendaUseCase::EmiteNotaFiscalFromVendaUseCase(std::shared_ptr<FiscalGateway> gateway,
                                                                 std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                                                                 std::shared_ptr<JobRepository> jobs)
    : m_gateway(std::move(gateway)), m_vendas(std::move(vendas)), m_jobs(std::move(jobs)) {}

QCoro::Task<> EmiteNotaFiscalFromVendaUseCase::execute(QString vendaId, ModeloNotaFiscal modelo) {
    const QString numero = QString::number(modeloNumero(modelo));
    LogService::d(QStringLiteral(" Emitindo nota fiscal para venda ") + vendaId + QStringLiteral(" modelo ") + numero);
    const std::optional<VendaRow> venda = co_await m_vendas->getVendaById(vendaId);
    // The row serves only as proof that the sale exists; the request itself carries just the id
    // and the model.
    if (!venda) throw ValidationDomainError(QStringLiteral("Erro ao emitir nota fisca, venda não encontrada"));
    // Asked before the gateway call, because a job still waiting would request the same note a
    // second time.
    const bool naFila = co_await m_jobs->hasQueuedJob(JobKey::emitir_nota_from_venda, vendaId);
    if (naFila) throw ValidationDomainError(QStringLiteral("Já existe uma emissão fiscal pendente na fila para esta venda"));
    co_await m_gateway->emitirNotaFromVendaPos(vendaId, modelo);
    LogService::i(QStringLiteral("Emissão de nota fiscal solicitada para venda ") + vendaId + QStringLiteral(" modelo ") +
                  numero);
}

} // namespace pdv
