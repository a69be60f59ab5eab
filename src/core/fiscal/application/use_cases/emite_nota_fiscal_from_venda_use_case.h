#pragma once

#include "core/fiscal/enums/modelo_nota_fiscal.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class FiscalGateway;
class JobRepository;
class VendaLocalOrRemoteRepository;

/// Asks the back office to issue a stored sale's note, unless an emission job for the sale still waits
/// in the queue (that job will ask itself; a running one doesn't count, so the job can use this).
class EmiteNotaFiscalFromVendaUseCase {
public:
    EmiteNotaFiscalFromVendaUseCase(std::shared_ptr<FiscalGateway> gateway,
                                    std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                                    std::shared_ptr<JobRepository> jobs);

    /// ValidationDomainError when the sale isn't stored or an emission of it is queued.
    [[nodiscard]] QCoro::Task<> execute(QString vendaId, ModeloNotaFiscal modelo);

private:
    std::shared_ptr<FiscalGateway> m_gateway;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
    std::shared_ptr<JobRepository> m_jobs;
};

} // namespace pdv
