/*
 * Decides whether a user may take one protected action, starting from either a known user or a
 * typed password. Both paths end in UserPolicy::check, so the active state and the permission are
 * tested alike. The password path first awaits the provider's lookup and turns a missing user or a
 * failed check into a PermissionError.
 */
#include "core/pessoa/application/use_cases/user_policy_authorizer.h"

#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/domain/policies/user_policy_port.h"
#include "shared/errors/errors.h"

namespace pdv {

namespace {

// A free coroutine rather than a member: its frame owns both shared pointers and the password, so
// nothing is read through the authorizer after a suspension.
QCoro::Task<UsuarioPdvEntity> authorizeUserByPassword(std::shared_ptr<UsuarioPdvDataProvider> provider,
                                                      std::shared_ptr<const UserPolicy> policy, QString password) {
    QCoro::Task<std::optional<UsuarioPdvEntity>> lookup = provider->getByPassword(std::move(password));
    const std::optional<UsuarioPdvEntity> found = co_await std::move(lookup);
    if (!found) throw PermissionError(QStringLiteral("Senha incorreta"));
    if (!policy->check(*found)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    UsuarioPdvEntity usuario = *found;
    co_return usuario;
}

} // namespace

UserPolicyAuthorizer::UserPolicyAuthorizer(std::shared_ptr<UsuarioPdvDataProvider> provider,
                                           std::shared_ptr<const UserPolicy> policy)
    : m_provider(std::move(provider)), m_policy(std::move(policy)) {}

UserPolicyAuthorizer::~UserPolicyAuthorizer() = default;

bool UserPolicyAuthorizer::authorize(const UsuarioPdvEntity &usuario) const { return m_policy->check(usuario); }

QCoro::Task<UsuarioPdvEntity> UserPolicyAuthorizer::authorizeByPassword(QString password) const {
    return authorizeUserByPassword(m_provider, m_policy, std::move(password));
}

} // namespace pdv
