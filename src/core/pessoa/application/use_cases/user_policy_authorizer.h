#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

#include <QString>
#include <qcorotask.h>

#include <memory>

namespace pdv {

class UserPolicy;
class UsuarioPdvDataProvider;

/// Guards one protected action by a policy: tests the user a screen already knows, or finds the user by
/// the password typed at the prompt and tests that one.
class UserPolicyAuthorizer {
public:
    UserPolicyAuthorizer(std::shared_ptr<UsuarioPdvDataProvider> provider, std::shared_ptr<const UserPolicy> policy);
    virtual ~UserPolicyAuthorizer();

    /// The policy's check of the user; raises nothing.
    [[nodiscard]] bool authorize(const UsuarioPdvEntity &usuario) const;
    /// The user holding the password when the policy passes them. Nobody holds it: PermissionError "Senha
    /// incorreta"; the user found fails the policy (inactive, or without the flag): PermissionError
    /// "Usuário não possui permissão". The lookup's own failures pass unchanged. The provider and policy
    /// are kept alive by the task, so it may outlive this object.
    [[nodiscard]] QCoro::Task<UsuarioPdvEntity> authorizeByPassword(QString password) const;

    [[nodiscard]] const UserPolicy &policy() const noexcept { return *m_policy; }

private:
    std::shared_ptr<UsuarioPdvDataProvider> m_provider;
    std::shared_ptr<const UserPolicy> m_policy;
};

} // namespace pdv
