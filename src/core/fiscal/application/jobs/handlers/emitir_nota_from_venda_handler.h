#pragma once

#include "core/job/domain/ports/job_handler.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class Clock;
class EmiteNotaFiscalFromVendaUseCase;
class VendaDbRepository;

/// Asks the back office to issue a sale's NFC-e (emitir_nota_from_venda) once the sale's finalization has
/// reached it through sync; after the last retry the failure is written to the sale's fiscal feedback.
class EmitirNotaFromVendaHandler final : public JobHandler {
public:
    using EmiteFactory = std::function<std::shared_ptr<EmiteNotaFiscalFromVendaUseCase>()>;
    using VendasFactory = std::function<std::shared_ptr<VendaDbRepository>()>;

    static const QString tag;

    /// Each run builds what it needs afresh through the factories. The clock must outlive the handler.
    EmitirNotaFromVendaHandler(EmiteFactory makeEmite, VendasFactory makeVendas, const Clock &clock);

    /// False while the sale is not stored or its finalizacao_synced_at is missing or unreadable.
    [[nodiscard]] QCoro::Task<bool> canRun(JobEntity job) override;
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;
    [[nodiscard]] QCoro::Task<> onFailure(JobEntity job, std::exception_ptr error) override;

private:
    EmiteFactory m_makeEmite;
    VendasFactory m_makeVendas;
    const Clock &m_clock;
};

} // namespace pdv
