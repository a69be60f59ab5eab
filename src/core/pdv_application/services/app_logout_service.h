#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace pdv {

class UserPolicy;
class UsuarioPdvDataProvider;

/// What a logout does beyond the terminal context, in the order it does it; each step is the owner's own
/// operation (the database service, the socket registry, the persisted app state).
struct AppLogoutSteps {
    /// Local sales or changes not yet on the server, or print and fiscal jobs not yet done.
    std::function<QCoro::Task<bool>()> hasUnsyncedData;
    std::function<QCoro::Task<>()> disconnectPowerSync;
    /// Closes, deletes and reopens the database and clears the preferences.
    std::function<QCoro::Task<>()> resetAppData;
    std::function<void()> disposeSockets;
    /// Drops the token, the user and the password that the persisted app state holds in memory.
    std::function<void()> forgetSession;
};

/// Logs the terminal out and wipes its local data, so that the next start goes through onboarding.
class AppLogoutService {
public:
    /// Without a provider nobody can be found by password. The policy is the one a user must pass.
    AppLogoutService(std::shared_ptr<UsuarioPdvDataProvider> provider, std::shared_ptr<const UserPolicy> policy,
                     AppLogoutSteps steps);

    [[nodiscard]] bool authorize(const UsuarioPdvEntity &usuario) const;
    /// PermissionError "Usuário não configurado para autenticação" without a provider, then "Senha
    /// incorreta" or "Usuário não possui permissão".
    [[nodiscard]] QCoro::Task<UsuarioPdvEntity> authorizeByPassword(QString password) const;
    /// PermissionError "Usuário não possui permissão" for a user the policy refuses; PolicyError while
    /// sales are not yet on the server, before anything changes. A failing step ends the logout there,
    /// the earlier steps staying done.
    [[nodiscard]] QCoro::Task<> execute(UsuarioPdvEntity usuario);

private:
    std::shared_ptr<UsuarioPdvDataProvider> m_provider;
    std::shared_ptr<const UserPolicy> m_policy;
    AppLogoutSteps m_steps;
};

} // namespace pdv
