#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/shared/domain/persistence_location.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class Clock;
class OrderPrintFacade;
class OrderPrintSyncFacade;
class PendingRemoteMesaDeletionStore;
class UpsertVendaMesaUseCase;
class VendaLocalOrRemoteRepository;

/// The table screen's save: stores the table, sends what was added since the last print to the kitchen
/// and gives a shared table's lock back. An empty table is removed instead.
class OnSaveMesaUseCase {
public:
    /// The clock must outlive the use case.
    OnSaveMesaUseCase(std::shared_ptr<OrderPrintFacade> print, std::shared_ptr<OrderPrintSyncFacade> printSync,
                      std::shared_ptr<UpsertVendaMesaUseCase> upsert, std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                      PersistenceLocation location, std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                      const Clock &clock);

    /// Saves of one table run one after the other, so each prints only what the one before it left. Every
    /// failure reaches the caller unchanged; without a job engine nothing is written at all.
    [[nodiscard]] QCoro::Task<> execute(std::shared_ptr<const VendaMesaEntity> venda);

private:
    std::shared_ptr<OrderPrintFacade> m_print;
    std::shared_ptr<OrderPrintSyncFacade> m_printSync;
    std::shared_ptr<UpsertVendaMesaUseCase> m_upsert;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
    PersistenceLocation m_location;
    std::shared_ptr<PendingRemoteMesaDeletionStore> m_pendentes;
    const Clock &m_clock;
};

} // namespace pdv
