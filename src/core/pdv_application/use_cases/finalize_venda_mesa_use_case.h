#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pdv_application/use_cases/finalize_venda_steps.h"

#include <memory>

namespace pdv {

class CacheStore;
class Clock;
class FiscalProcessor;
class PendingRemoteMesaDeletionStore;

/// Closes a paid table: numbers it and stores it locally in one transaction with its kitchen event, its
/// print jobs, its fiscal request and, for a shared table, the job that removes it from the table-sharing
/// server; the shared table is then marked as leaving.
class FinalizeVendaMesaUseCase {
public:
    /// The clock must outlive the use case.
    FinalizeVendaMesaUseCase(FinalizeVendaLocal local, PersistenceLocation location,
                             std::shared_ptr<FiscalProcessor> fiscal, std::shared_ptr<CacheStore> cache,
                             std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes, VendaSessao sessao,
                             const Clock &clock);

    /// Every failure until the sale is stored reaches the caller unchanged and leaves nothing written.
    [[nodiscard]] QCoro::Task<FinalizeVendaResult> execute(std::shared_ptr<const VendaMesaEntity> venda,
                                                           FiscalPayload payload);

private:
    FinalizeVendaLocal m_local;
    PersistenceLocation m_location;
    std::shared_ptr<FiscalProcessor> m_fiscal;
    std::shared_ptr<CacheStore> m_cache;
    std::shared_ptr<PendingRemoteMesaDeletionStore> m_pendentes;
    VendaSessao m_sessao;
    const Clock &m_clock;
};

} // namespace pdv
