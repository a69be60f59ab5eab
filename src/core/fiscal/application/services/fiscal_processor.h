#pragma once

#include "core/fiscal/domain/vos/fiscal_payload.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class Clock;
class ConfiguracoesDbRepository;
class VendaDbRepository;
class VendaDomain;

/// The fiscal step that ends a sale's finalization: records on the sale what the terminal does about its
/// fiscal note and queues the job that asks the back office for it.
class FiscalProcessor {
public:
    /// The clock must outlive the processor.
    FiscalProcessor(std::shared_ptr<ConfiguracoesDbRepository> configuracoes,
                    std::shared_ptr<VendaDbRepository> vendas, const Clock &clock);

    /// Reads the stored preferences afresh (a terminal without them counts as fiscal off), stores the
    /// feedback with the sale, then enqueues on the published job engine:
    /// - fiscal off: fiscalDisabled for every option, no job, no client set;
    /// - enviarNfe: ValidationDomainError "Cliente não vinculado na venda" without a client, before any
    ///   write; otherwise enviouParaNfe and the client, and a solicita_emissao_fiscal_venda job;
    /// - imprimir, naoImprimir: inqueued and an emitir_nota_from_venda job (model 65).
    /// A failing enqueue leaves the sale with a failed feedback carrying the error text, never a waiting
    /// one without its job, and the error is raised. Read and store failures pass through unchanged.
    [[nodiscard]] QCoro::Task<> process(std::shared_ptr<const VendaDomain> venda, FiscalPayload payload);

private:
    [[nodiscard]] QCoro::Task<> storeAndEnqueue(std::shared_ptr<const VendaDomain> venda, bool solicitaNfe);

    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
    std::shared_ptr<VendaDbRepository> m_vendas;
    const Clock &m_clock;
};

} // namespace pdv
