#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/shared/domain/persistence_location.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class Clock;
class GetVendaMesaByIdUseCase;
class PendingRemoteMesaDeletionStore;
class VendaLocalOrRemoteRepository;

/// What leaving a table for the table list without saving does to it, judged by its stored copy (the
/// screen's may hold unsaved lines): a table holding something is released for the other terminals, an
/// empty one is removed.
class OnBackToMesasWithoutSave {
public:
    OnBackToMesasWithoutSave(PersistenceLocation location, std::shared_ptr<VendaLocalOrRemoteRepository> repository,
                             std::shared_ptr<GetVendaMesaByIdUseCase> getById,
                             std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes, const Clock &clock);

    /// A shared table fails with StateError "JobEngine is not initialized", nothing marked, while no
    /// engine runs.
    [[nodiscard]] QCoro::Task<> execute(VendaMesaEntity venda);

private:
    PersistenceLocation m_location;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_repository;
    std::shared_ptr<GetVendaMesaByIdUseCase> m_getById;
    std::shared_ptr<PendingRemoteMesaDeletionStore> m_pendentes;
    const Clock &m_clock;
};

} // namespace pdv
