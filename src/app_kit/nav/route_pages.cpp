#include "app_kit/nav/route_pages.h"

#include "backend/schema/util/param_serialization.h"

namespace pdv {

std::optional<QString> usuarioParam(const OptionalUsuario &user) {
    if (!user) return std::nullopt;
    UsuarioPdvEntityStruct withoutPassword = *user;
    withoutPassword.setPassword(std::nullopt);
    return serializeParam(withoutPassword);
}

} // namespace pdv
