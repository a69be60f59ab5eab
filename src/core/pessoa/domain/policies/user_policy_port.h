#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

namespace pdv {

/// One permission of a terminal user: an active user whose profile grants it.
class UserPolicy {
public:
    virtual ~UserPolicy() = default;

    /// ativo first: an inactive user fails every policy, whatever its flags, and checkPermission is not
    /// asked.
    [[nodiscard]] bool check(const UsuarioPdvEntity &usuario) const {
        return usuario.ativo && checkPermission(usuario);
    }
    /// The permission itself, whatever ativo says.
    [[nodiscard]] virtual bool checkPermission(const UsuarioPdvEntity &usuario) const = 0;
};

} // namespace pdv
