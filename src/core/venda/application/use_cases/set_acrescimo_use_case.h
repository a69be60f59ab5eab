#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/venda/domain/ports/venda_domain.h"

#include <memory>

namespace pdv {

class CanAplicarAcrescimoProdutoPolicy;
class Clock;

/// Sets the increase of one launched line, guarded by CanAplicarAcrescimoProdutoPolicy.
class SetAcrescimoUseCase final : public UserPolicyAuthorizer {
public:
    SetAcrescimoUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider,
                        std::shared_ptr<const CanAplicarAcrescimoProdutoPolicy> policy, const Clock &clock);

    /// In order: the permission (PermissionError "Usuário não possui permissão"), the kind ("fixo" or
    /// "porcentagem", else ValidationDomainError "Tipo de acréscimo não suportado"), then the sale's
    /// setProdutoIncrease. The changed line and the sale that holds it.
    [[nodiscard]] VendaDomain::ProdutoAlterado execute(const VendaDomain &venda, const QString &produtoLancadoId,
                                                       const QString &tipoAcrescimo, const UsuarioPdvEntity &usuario,
                                                       double valor) const;

private:
    const Clock &m_clock;
};

} // namespace pdv
