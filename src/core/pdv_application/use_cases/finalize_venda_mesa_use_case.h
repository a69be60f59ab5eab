#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include <memory>

namespace pdv {

class CacheStore;
class Clock;
class FiscalProcessor;
class PendingRemoteMesaDeletionStore;
class VendaDbRepository;
class VendaDomainService;

/// Closes a paid table: numbers it and stores it locally (a shared table leaves the table-sharing server
/// through its pending deletion), queues its prints, then asks for its fiscal note.
class FinalizeVendaMesaUseCase {
public:
    /// The clock must outlive the use case.
    FinalizeVendaMesaUseCase(std::shared_ptr<VendaDbRepository> vendas, std::shared_ptr<VendaDomainService> service,
                             PersistenceLocation location, std::shared_ptr<FiscalProcessor> fiscal,
                             std::shared_ptr<CacheStore> cache, std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                             VendaSessao sessao, const Clock &clock);

    /// Every failure before the sale is stored reaches the caller unchanged and leaves nothing written;
    /// the fiscal step's comes back in the result.
    [[nodiscard]] QCoro::Task<FinalizeVendaResult> execute(std::shared_ptr<const VendaMesaEntity> venda,
                                                           FiscalPayload payload);

private:
    std::shared_ptr<VendaDbRepository> m_vendas;
    std::shared_ptr<VendaDomainService> m_service;
    PersistenceLocation m_location;
    std::shared_ptr<FiscalProcessor> m_fiscal;
    std::shared_ptr<CacheStore> m_cache;
    std::shared_ptr<PendingRemoteMesaDeletionStore> m_pendentes;
    VendaSessao m_sessao;
    const Clock &m_clock;
};

} // namespace pdv
