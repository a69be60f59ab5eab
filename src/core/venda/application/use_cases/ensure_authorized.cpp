/*
 * Turns the guard's yes-or-no answer into an exception, so a guarded edit stops before it asks the
 * sale for anything.
 */
#include "core/venda/application/use_cases/ensure_authorized.h"

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "shared/errors/errors.h"

namespace pdv {

void ensureAuthorized(const UserPolicyAuthorizer &guard, const UsuarioPdvEntity &usuario) {
    if (!guard.authorize(usuario)) throw PermissionError(QStringLiteral("Usuário não possui permissão"));
}

} // namespace pdv
