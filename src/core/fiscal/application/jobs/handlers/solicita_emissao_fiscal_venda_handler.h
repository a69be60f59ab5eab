#pragma once

#include "core/job/domain/ports/job_handler.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class SolicitaEmissaoFiscalVenda;

/// Flags a sale on the back office for a later NF-e (solicita_emissao_fiscal_venda). Every failure, a lost
/// connection too, spends an attempt.
class SolicitaEmissaoFiscalVendaHandler final : public JobHandler {
public:
    using SolicitaFactory = std::function<std::shared_ptr<SolicitaEmissaoFiscalVenda>()>;

    static const QString tag;

    explicit SolicitaEmissaoFiscalVendaHandler(SolicitaFactory makeSolicita);

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    SolicitaFactory m_makeSolicita;
};

} // namespace pdv
