#pragma once

#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/venda/domain/policies/motivo_cancelamento_obrigatorio_policy.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class Clock;
class PendingRemoteMesaDeletionStore;
class VendaDbRepository;
class VendaDomainService;

/// Cancels a table sale under the next local sale number. A shared table is kept in the local database for
/// the history and leaves the table-sharing server through the pending-deletion mark and its deletion job.
class CancelaMesaUseCase {
public:
    using Accessor = std::function<QString()>;

    CancelaMesaUseCase(std::shared_ptr<VendaDbRepository> repository, std::shared_ptr<VendaDomainService> domainService,
                       std::shared_ptr<PendingRemoteMesaDeletionStore> pendentes, Accessor empresaId,
                       Accessor terminalId, const Clock &clock);

    /// PermissionError "Usuário não possui permissão", the reason's and canCancel's ValidationDomainError,
    /// StateError "JobEngine is not initialized" for a shared table while no engine runs; nothing is
    /// stored or marked when any of them fails. Cancelling again a table already cancelled here takes no
    /// second number: a shared one is only marked and its deletion enqueued again.
    [[nodiscard]] QCoro::Task<> execute(VendaMesaEntity venda, UsuarioPdvEntity usuario,
                                        std::optional<QString> motivo = std::nullopt);
    [[nodiscard]] bool authorize(const UsuarioPdvEntity &usuario) const;

private:
    [[nodiscard]] QCoro::Task<> removeDoServidor(QString vendaId, QString empresaId, QString terminalId);

    std::shared_ptr<VendaDbRepository> m_repository;
    std::shared_ptr<VendaDomainService> m_domainService;
    std::shared_ptr<PendingRemoteMesaDeletionStore> m_pendentes;
    CanCancelarVendaPolicy m_policy;
    MotivoCancelamentoObrigatorioPolicy m_motivoPolicy;
    Accessor m_empresaId;
    Accessor m_terminalId;
    const Clock &m_clock;
};

} // namespace pdv
