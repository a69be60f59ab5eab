/*
 * Settles what happens to a sale's fiscal note and stores the outcome. decide turns the terminal's
 * preferences and the chosen option into a FiscalDecision: a feedback, perhaps a customer and
 * perhaps a job. process applies that decision to the sale, then either saves the sale alone or
 * hands it with its job to storeAndEnqueue. The setters return the changed sale, so the returned
 * pointer is the one that must be saved.
 */
#include "core/fiscal/application/services/fiscal_processor.h"

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"
#include "core/fiscal/application/jobs/solicita_emissao_fiscal_venda_job.h"
#include "core/job/application/job_engine.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/venda/domain/ports/venda_domain.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString kFiscalTag = QStringLiteral("(FISCAL): ");

} // namespace

// Without a customer in the decision, the sale keeps whatever customer it already has.
VendaPtr FiscalDecision::applyTo(const VendaPtr &venda, const Clock &clock) const {
    const VendaPtr marcada = venda->setFeedbackEmissaoFiscal(clock, feedback);
    if (!cliente) return marcada;
    return marcada->setCliente(clock, cliente);
}

FiscalProcessor::FiscalProcessor(std::shared_ptr<ConfiguracoesDbRepository> configuracoes,
                                 std::shared_ptr<VendaDbRepository> vendas, const Clock &clock)
    : m_configuracoes(std::move(configuracoes)), m_vendas(std::move(vendas)), m_clock(clock) {}

QCoro::Task<FiscalDecision> FiscalProcessor::decide(QString vendaId, FiscalPayload payload) {
    const std::optional<PreferenciasTerminalEntity> preferencias = co_await m_configuracoes->getPreferenciasTerminal();
    const bool fiscalAtivo = preferencias && preferencias->fiscalAtivo;

    // Missing preferences count as disabled. This comes before the option is looked at, so with
    // fiscal off a missing customer raises no error and no job is made.
    if (!fiscalAtivo) {
        LogService::w(kFiscalTag + QStringLiteral("Fiscal desabilitado para o terminal; a venda ") + vendaId +
                      QStringLiteral(" fica sem nota fiscal."));
        co_return FiscalDecision{FeedbackEmissaoFiscal::fiscalDisabled(m_clock), std::nullopt, std::nullopt};
    }

    if (payload.option == FiscalOption::enviarNfe) {
        // decide stores nothing itself, so when this throws, process has neither changed the
        // stored sale nor queued a job.
        if (!payload.enviarNfe || !payload.enviarNfe->cliente) {
            throw ValidationDomainError(QStringLiteral("Cliente não vinculado na venda"));
        }
        co_return FiscalDecision{FeedbackEmissaoFiscal::enviouParaNfe(m_clock), payload.enviarNfe->cliente,
                                 SolicitaEmissaoFiscalVendaJob::createNow(vendaId, m_clock)};
    }

    co_return FiscalDecision{FeedbackEmissaoFiscal::inqueued(m_clock), std::nullopt,
                             EmitirNotaFromVendaJob::createNow(vendaId, m_clock)};
}

QCoro::Task<> FiscalProcessor::process(std::shared_ptr<const VendaDomain> venda, FiscalPayload payload) {
    const FiscalDecision decisao = co_await decide(venda->id(), std::move(payload));
    const VendaPtr marcada = decisao.applyTo(venda, m_clock);
    if (!decisao.job) {
        co_await m_vendas->updateVenda(marcada);
        co_return;
    }
    co_await storeAndEnqueue(marcada, *decisao.job);
}

// Saves the sale first and queues the job second, so a failed save queues nothing and a job that
// starts at once finds the new feedback stored. If queueing fails, the sale is saved a second time
// with the failure as its feedback.
QCoro::Task<> FiscalProcessor::storeAndEnqueue(std::shared_ptr<const VendaDomain> venda, JobEntity job) {
    co_await m_vendas->updateVenda(venda);
    std::exception_ptr failure;
    try {
        co_await TovraAppServices::jobEngine().enqueue(job);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;

    // The sale must not keep saying it waits for a job that does not exist.
    const QString motivo = errorText(failure);
    LogService::e(kFiscalTag + QStringLiteral("Falha ao enfileirar a emissão fiscal da venda ") + venda->id(), failure);
    // Built on the sale just saved, so a customer set by the decision stays on it and only the
    // feedback is replaced.
    const VendaPtr falhou = venda->setFeedbackEmissaoFiscal(m_clock, FeedbackEmissaoFiscal::fail(m_clock, motivo));
    std::exception_ptr storeFailure;
    try {
        co_await m_vendas->updateVenda(falhou);
    } catch (...) {
        storeFailure = std::current_exception();
    }
    // A failure of this second save is only logged, so that the caller still receives the queueing
    // error that came first.
    if (storeFailure) {
        LogService::e(kFiscalTag + QStringLiteral("Falha ao gravar a falha de emissão da venda ") + venda->id(),
                      storeFailure);
    }
    std::rethrow_exception(failure);
}

} // namespace pdv
