#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/shared/domain/persistence_location.h"

#include <QStringList>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class Clock;
class ConfiguracoesRepositoryContract;
class GetVendaMesaByIdUseCase;
class LockMesaHandler;
class MesaDomainService;
class PendingRemoteMesaDeletionStore;
class UpsertVendaMesaUseCase;

/// Opens a new table: stored first, then, on the table-sharing server, locked by this terminal's user. A
/// failed lock leaves the table stored and unlocked, so anyone may open it.
class AddNewMesaUseCase {
public:
    AddNewMesaUseCase(std::shared_ptr<MesaDomainService> domainService, PersistenceLocation location,
                      std::shared_ptr<LockMesaHandler> lock, std::shared_ptr<UpsertVendaMesaUseCase> upsert,
                      std::shared_ptr<GetVendaMesaByIdUseCase> getById,
                      std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes, const Clock &clock);

    /// The sale as stored, read back.
    [[nodiscard]] QCoro::Task<VendaMesaEntity> execute(VendaMesaEntity venda, UsuarioPdvEntity usuario,
                                                       QStringList numerosExistentes);

private:
    std::shared_ptr<MesaDomainService> m_domainService;
    PersistenceLocation m_location;
    std::shared_ptr<LockMesaHandler> m_lock;
    std::shared_ptr<UpsertVendaMesaUseCase> m_upsert;
    std::shared_ptr<GetVendaMesaByIdUseCase> m_getById;
    std::shared_ptr<ConfiguracoesRepositoryContract> m_configuracoes;
    const Clock &m_clock;
};

/// Takes the lock of a shared table that the operator opens; a local table needs none.
class OnOpenExistentMesaUseCase {
public:
    OnOpenExistentMesaUseCase(std::shared_ptr<LockMesaHandler> lock,
                              std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                              std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes, PersistenceLocation location,
                              const Clock &clock);

    /// NotFoundApiError "Mesa não encontrada" (404), without asking the server, for a table this terminal
    /// is deleting; MesaAlreadyLockedError when another holds it.
    [[nodiscard]] QCoro::Task<> execute(QString vendaId, UsuarioPdvEntity usuario);

private:
    std::shared_ptr<LockMesaHandler> m_lock;
    std::shared_ptr<ConfiguracoesRepositoryContract> m_configuracoes;
    std::shared_ptr<PendingRemoteMesaDeletionStore> m_pendentes;
    PersistenceLocation m_location;
    const Clock &m_clock;
};

} // namespace pdv
