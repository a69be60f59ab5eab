/*
 * Opens tables for the operator: one path stores a new table sale, the other takes hold of a table
 * that already exists. Both build the lock through the same helper, which reads the terminal's
 * registered row, and both create it only when the tables are kept remotely. A new table passes
 * the number check, the store, the lock and the read back in that order; an existing one passes
 * the pending-deletion check before its lock.
 */
#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"

#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/mesa/domain/models/lock_register.h"
#include "core/mesa/domain/ports/lock_mesa_handler.h"
#include "core/mesa/domain/services/mesa_domain_service.h"
#include "database/local_db/schema/empresa.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

// The lock names the terminal by its registered row.
QCoro::Task<LockRegister> lockDoTerminal(std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                                         const Clock &clock, UsuarioPdvEntity usuario) {
    // LockRegister::create takes the row type, so the entity is copied over field by field. The
    // clock is held by reference across this wait and must outlive it.
    const TerminalEntity terminal = co_await configuracoes->getTerminal();
    TerminalData row;
    row.id = terminal.id;
    row.nome = terminal.nome;
    row.codigoInterno = terminal.codigoInterno;
    co_return LockRegister::create(clock, usuario, row);
}

} // namespace

AddNewMesaUseCase::AddNewMesaUseCase(std::shared_ptr<MesaDomainService> domainService, PersistenceLocation location,
                                     std::shared_ptr<LockMesaHandler> lock, std::shared_ptr<UpsertVendaMesaUseCase> upsert,
                                     std::shared_ptr<GetVendaMesaByIdUseCase> getById,
                                     std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes, const Clock &clock)
    : m_domainService(std::move(domainService)), m_location(location), m_lock(std::move(lock)),
      m_upsert(std::move(upsert)), m_getById(std::move(getById)), m_configuracoes(std::move(configuracoes)),
      m_clock(clock) {}

QCoro::Task<VendaMesaEntity> AddNewMesaUseCase::execute(VendaMesaEntity venda, UsuarioPdvEntity usuario,
                                                        QStringList numerosExistentes) {
    // Runs before anything is written, so a number refused here by an exception leaves no sale
    // behind.
    m_domainService->canAddNewMesaByExistentNumbers(venda.numeroMesa(), numerosExistentes);
    // The id is copied now because the sale is moved into the upsert, and both the lock and the
    // read back still need it.
    const QString id = venda.id();
    co_await m_upsert->execute(std::move(venda));
    if (m_location == PersistenceLocation::remote) {
        const LockRegister lock = co_await lockDoTerminal(m_configuracoes, m_clock, usuario);
        co_await m_lock->createLockRegister(id, lock);
    }
    // Reached only when the lock, if one was needed, succeeded; otherwise its error replaces the
    // stored sale as the outcome.
    VendaMesaEntity armazenada = co_await m_getById->execute(id);
    co_return armazenada;
}

OnOpenExistentMesaUseCase::OnOpenExistentMesaUseCase(std::shared_ptr<LockMesaHandler> lock,
                                                     std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                                                     std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes,
                                                     PersistenceLocation location, const Clock &clock)
    : m_lock(std::move(lock)), m_configuracoes(std::move(configuracoes)), m_pendentes(std::move(pendentes)),
      m_location(location), m_clock(clock) {}

QCoro::Task<> OnOpenExistentMesaUseCase::execute(QString vendaId, UsuarioPdvEntity usuario) {
    if (m_location != PersistenceLocation::remote) co_return;
    // A table being deleted can stay on the server until its job runs, so the local mark is asked
    // before a lock is created.
    const bool pendente = co_await m_pendentes->contains(vendaId);
    if (pendente) throw NotFoundApiError(QStringLiteral("Mesa não encontrada"));
    const LockRegister lock = co_await lockDoTerminal(m_configuracoes, m_clock, usuario);
    co_await m_lock->createLockRegister(vendaId, lock);
}

} // namespace pdv
