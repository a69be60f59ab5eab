#pragma once

namespace pdv {

class UserPolicyAuthorizer;
struct UsuarioPdvEntity;

/// The first step of every guarded edit, before any check of the edit's own arguments: an operator
/// without the permission learns that, not what else was wrong. PermissionError "Usuário não possui
/// permissão" when the guard's policy refuses the user.
void ensureAuthorized(const UserPolicyAuthorizer &guard, const UsuarioPdvEntity &usuario);

} // namespace pdv
