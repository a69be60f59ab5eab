#pragma once

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/policies/motivo_cancelamento_obrigatorio_policy.h"

#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class Clock;
class UpsertVendaBalcaoUseCase;

/// Cancels a counter sale and stores it; also answers, for a sale of any kind, who may cancel.
class CancelaBalcaoUseCase {
public:
    CancelaBalcaoUseCase(std::shared_ptr<UpsertVendaBalcaoUseCase> upsert, std::shared_ptr<UsuarioPdvDataProvider> usuarios,
                         const Clock &clock);

    /// PermissionError "Usuário não possui permissão", the reason's and canCancel's ValidationDomainError;
    /// the stored sale stays as it was when any fails. A sale never stored is stored now, numbered.
    [[nodiscard]] QCoro::Task<> execute(VendaBalcaoEntity venda, UsuarioPdvEntity usuario,
                                        std::optional<QString> motivo = std::nullopt);
    [[nodiscard]] bool authorize(const UsuarioPdvEntity &usuario) const;
    /// PermissionError "Senha incorreta" when nobody holds the password, "Usuário não possui permissão"
    /// when its holder may not cancel.
    [[nodiscard]] QCoro::Task<UsuarioPdvEntity> authorizeByPassword(QString password) const;

private:
    std::shared_ptr<UpsertVendaBalcaoUseCase> m_upsert;
    UserPolicyAuthorizer m_authorizer;
    MotivoCancelamentoObrigatorioPolicy m_motivoPolicy;
    const Clock &m_clock;
};

} // namespace pdv
