#pragma once

// The checks that guard whole screens: each tests a user against its one policy, or finds the user by
// the typed password first.

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"

namespace pdv {

/// The cash-register screen: CanEncerrarCaixaPolicy.
class AcessoCaixaUseCase final : public UserPolicyAuthorizer {
public:
    explicit AcessoCaixaUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider);
};

/// The product, product-group, complement-group and complement lists: CanCrudCardapioPolicy.
class AcessoCrudCardapioUseCase final : public UserPolicyAuthorizer {
public:
    explicit AcessoCrudCardapioUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider);
};

/// The client list: CanCrudClientePolicy.
class AcessoCrudClienteUseCase final : public UserPolicyAuthorizer {
public:
    explicit AcessoCrudClienteUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider);
};

/// The terminal-user list: CanCrudUsuarioPolicy.
class AcessoCrudUsuarioPdvUseCase final : public UserPolicyAuthorizer {
public:
    explicit AcessoCrudUsuarioPdvUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider);
};

/// The sales history: CanAcessoHistoricoPolicy.
class AcessoHistoricoUseCase final : public UserPolicyAuthorizer {
public:
    explicit AcessoHistoricoUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider);
};

/// The overview screen: CanAcessoVisaoGeralPolicy.
class AcessoVisaoGeralUseCase final : public UserPolicyAuthorizer {
public:
    explicit AcessoVisaoGeralUseCase(std::shared_ptr<UsuarioPdvDataProvider> provider);
};

} // namespace pdv
