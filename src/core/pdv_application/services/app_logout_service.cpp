/*
 * Runs the terminal's logout: checks the user against a policy, refuses while unsynced data
 * remains, then calls the injected steps one after another. A user comes either straight from the
 * caller or from a password lookup, and execute checks the policy again in both cases.
 */
#include "core/pdv_application/services/app_logout_service.h"

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/pessoa/domain/policies/user_policy_port.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/errors/errors.h"

namespace pdv {

AppLogoutService::AppLogoutService(std::shared_ptr<UsuarioPdvDataProvider> provider,
                                   std::shared_ptr<const UserPolicy> policy, AppLogoutSteps steps)
    : m_provider(std::move(provider)), m_policy(std::move(policy)), m_steps(std::move(steps)) {}

bool AppLogoutService::authorize(const UsuarioPdvEntity &usuario) const { return m_policy->check(usuario); }

QCoro::Task<UsuarioPdvEntity> AppLogoutService::authorizeByPassword(QString password) const {
    // Only the password path needs a provider; execute works without one.
    if (!m_provider) throw PermissionError(QStringLiteral("Usuário não configurado para autenticação"));
    const UserPolicyAuthorizer authorizer(m_provider, m_policy);
    UsuarioPdvEntity usuario = co_await authorizer.authorizeByPassword(std::move(password));
    co_return usuario;
}

QCoro::Task<> AppLogoutService::execute(UsuarioPdvEntity usuario) {
    if (!authorize(usuario)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
    // Wiping now would delete sales that exist nowhere else: the operator waits for the sync instead.
    const bool unsynced = co_await m_steps.hasUnsyncedData();
    if (unsynced) {
        throw PolicyError(QStringLiteral("Existem vendas ainda não sincronizadas com o servidor. Verifique sua conexão "
                                         "e aguarde a sincronização antes de sair."));
    }
    // From here on nothing is rolled back: if a later step throws, the state stays marked as not
    // loaded.
    TovraAppState::markNotLoaded();
    // Sync is disconnected before the reset, which closes and deletes the database it works on.
    co_await m_steps.disconnectPowerSync();
    co_await m_steps.resetAppData();
    m_steps.disposeSockets();
    m_steps.forgetSession();
}

} // namespace pdv
