#pragma once

#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/domain/vos/fiscal_payload.h"
#include "core/job/domain/entities/job_entity.h"

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class Clock;
class ConfiguracoesDbRepository;
class VendaDbRepository;
class VendaDomain;

/// What the fiscal step does to a closing sale, decided before anything is written: the feedback the sale
/// is stored with (and, for an NF-e, its client), and the job that asks the back office, if any.
struct FiscalDecision {
    FeedbackEmissaoFiscal feedback;
    /// Set on the sale for an NF-e only.
    std::optional<ClienteEntity> cliente;
    std::optional<JobEntity> job;

    /// The sale carrying the feedback (and the client), as it is stored.
    [[nodiscard]] std::shared_ptr<const VendaDomain> applyTo(const std::shared_ptr<const VendaDomain> &venda,
                                                             const Clock &clock) const;
};

/// The fiscal step that ends a sale's finalization: records on the sale what the terminal does about its
/// fiscal note and queues the job that asks the back office for it.
class FiscalProcessor {
public:
    /// The clock must outlive the processor.
    FiscalProcessor(std::shared_ptr<ConfiguracoesDbRepository> configuracoes,
                    std::shared_ptr<VendaDbRepository> vendas, const Clock &clock);

    /// Reads the stored preferences afresh (a terminal without them counts as fiscal off) and writes
    /// nothing:
    /// - fiscal off: fiscalDisabled for every option, no job, no client set;
    /// - enviarNfe: ValidationDomainError "Cliente não vinculado na venda" without a client; otherwise
    ///   enviouParaNfe and the client, and a solicita_emissao_fiscal_venda job;
    /// - imprimir, naoImprimir: inqueued and an emitir_nota_from_venda job (model 65).
    /// A finish stores the decision in the transaction that closes the sale.
    [[nodiscard]] QCoro::Task<FiscalDecision> decide(QString vendaId, FiscalPayload payload);

    /// The decision for a sale already stored: the feedback stored with the sale, then the job enqueued on
    /// the published job engine. A failing enqueue leaves the sale with a failed feedback carrying the
    /// error text, never a waiting one without its job, and the error is raised. Read and store failures
    /// pass through unchanged.
    [[nodiscard]] QCoro::Task<> process(std::shared_ptr<const VendaDomain> venda, FiscalPayload payload);

private:
    [[nodiscard]] QCoro::Task<> storeAndEnqueue(std::shared_ptr<const VendaDomain> venda, JobEntity job);

    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
    std::shared_ptr<VendaDbRepository> m_vendas;
    const Clock &m_clock;
};

} // namespace pdv
