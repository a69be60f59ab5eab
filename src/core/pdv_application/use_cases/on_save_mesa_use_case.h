#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/shared/domain/persistence_location.h"

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class Clock;
class JobDbRepository;
class OrderPrintFacade;
class OrderPrintingJobDbRepository;
class VendaDbRepository;
class OrderPrintSyncFacade;
class PendingRemoteMesaDeletionStore;
class UpsertVendaMesaUseCase;
class VendaLocalOrRemoteRepository;

/// The local stores a table kept on this terminal is saved into: the sale, its print event and the job
/// that prints it go in one transaction, so a crash leaves either the old table or all three.
struct OnSaveMesaLocal {
    std::shared_ptr<VendaDbRepository> vendas;
    std::shared_ptr<OrderPrintingJobDbRepository> events;
    std::shared_ptr<JobDbRepository> jobs;
};

/// The table screen's save: stores the table, sends what was added since the last print to the kitchen
/// and gives a shared table's lock back. An empty table is removed instead.
class OnSaveMesaUseCase {
public:
    /// The clock must outlive the use case. With `local`, a table that is not shared is stored through it.
    OnSaveMesaUseCase(std::shared_ptr<OrderPrintFacade> print, std::shared_ptr<OrderPrintSyncFacade> printSync,
                      std::shared_ptr<UpsertVendaMesaUseCase> upsert, std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                      PersistenceLocation location, std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                      const Clock &clock, std::optional<OnSaveMesaLocal> local = std::nullopt);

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
    std::optional<OnSaveMesaLocal> m_local;
};

} // namespace pdv
