#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>

namespace pdv {

class CanAplicarDescontoVendaPolicy;
class Clock;

/// Sets the discount of the whole sale, guarded by CanAplicarDescontoVendaPolicy.
class SetDescontoVendaUseCase final : public UserPolicyAuthorizer {
public:
    SetDescontoVendaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                            std::shared_ptr<const CanAplicarDescontoVendaPolicy> policy, const Clock &clock);

    /// In order: the permission (PermissionError "Usuário não possui permissão"), the kind ("fixo" or
    /// "porcentagem", else ValidationDomainError "Tipo de desconto não suportado"), then the sale's
    /// setVendaDiscount.
    [[nodiscard]] VendaPtr execute(const VendaDomain &venda, const QString &tipoDesconto,
                                   const UsuarioPdvEntity &usuario, double valor) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
