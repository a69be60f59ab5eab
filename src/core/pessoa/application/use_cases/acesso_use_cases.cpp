/*
 * Ties each kind of access to one fixed policy: the constructors pass the caller's user provider
 * and a policy they create themselves to UserPolicyAuthorizer, which these classes build on. A
 * caller therefore chooses where users come from but not which rule applies.
 */
#include "core/pessoa/application/use_cases/acesso_use_cases.h"

#include "core/pessoa/domain/policies/user_policies.h"

namespace pdv {

// Access here rests on CanEncerrarCaixaPolicy, so a change to that policy also changes who gets
// through this use case.
AcessoCaixaUseCase::AcessoCaixaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider)
    : UserPolicyAuthorizer(std::move(provider), std::make_shared<const CanEncerrarCaixaPolicy>()) {}

AcessoCrudCardapioUseCase::AcessoCrudCardapioUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider)
    : UserPolicyAuthorizer(std::move(provider), std::make_shared<const CanCrudCardapioPolicy>()) {}

AcessoCrudClienteUseCase::AcessoCrudClienteUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider)
    : UserPolicyAuthorizer(std::move(provider), std::make_shared<const CanCrudClientePolicy>()) {}

AcessoCrudUsuarioPdvUseCase::AcessoCrudUsuarioPdvUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider)
    : UserPolicyAuthorizer(std::move(provider), std::make_shared<const CanCrudUsuarioPolicy>()) {}

AcessoHistoricoUseCase::AcessoHistoricoUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider)
    : UserPolicyAuthorizer(std::move(provider), std::make_shared<const CanAcessoHistoricoPolicy>()) {}

AcessoVisaoGeralUseCase::AcessoVisaoGeralUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider)
    : UserPolicyAuthorizer(std::move(provider), std::make_shared<const CanAcessoVisaoGeralPolicy>()) {}

} // namespace pdv
