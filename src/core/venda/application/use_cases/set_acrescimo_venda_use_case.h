#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>

namespace pdv {

class CanAplicarAcrescimoVendaPolicy;
class Clock;

/// Sets the increase of the whole sale, guarded by CanAplicarAcrescimoVendaPolicy.
class SetAcrescimoVendaUseCase final : public UserPolicyAuthorizer {
public:
    SetAcrescimoVendaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                             std::shared_ptr<const CanAplicarAcrescimoVendaPolicy> policy, const Clock &clock);

    /// In order: the permission (PermissionError "Usuário não possui permissão"), the kind ("fixo" or
    /// "porcentagem", else ValidationDomainError "Tipo de acréscimo não suportado"), then the sale's
    /// setVendaIncrease.
    [[nodiscard]] VendaPtr execute(const VendaDomain &venda, const QString &tipoAcrescimo,
                                   const UsuarioPdvEntity &usuario, double valor) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
