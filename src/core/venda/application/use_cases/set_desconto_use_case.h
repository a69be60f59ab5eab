#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>

namespace pdv {

class CanAplicarDescontoProdutoPolicy;
class Clock;

/// Sets the discount of one launched line, guarded by CanAplicarDescontoProdutoPolicy.
class SetDescontoUseCase final : public UserPolicyAuthorizer {
public:
    SetDescontoUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                       std::shared_ptr<const CanAplicarDescontoProdutoPolicy> policy, const Clock &clock);

    /// In order: the permission (PermissionError "Usuário não possui permissão"), the kind ("fixo" or
    /// "porcentagem", else ValidationDomainError "Tipo de desconto não suportado"), then the sale's
    /// setProdutoDiscount. The changed line and the sale that holds it.
    [[nodiscard]] VendaDomain::ProdutoAlterado execute(const VendaDomain &venda, const QString &produtoLancadoId,
                                                       const QString &tipoDesconto, const UsuarioPdvEntity &usuario,
                                                       double valor) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
