/*
 * Readies a user for the trip to another page, as serialized text or as a typed record in a pushed
 * page's extra.
 */
#include "app_kit/nav/route_pages.h"

#include "app_kit/app_router.h"
#include "backend/schema/util/param_serialization.h"

namespace pdv {

std::optional<QString> usuarioParam(const OptionalUsuario &user) {
    if (!user) return std::nullopt;
    // Works on a copy, so the caller's user keeps its password.
    UsuarioPdvEntityStruct withoutPassword = *user;
    withoutPassword.setPassword(std::nullopt);
    return serializeParam(withoutPassword);
}

void openHistoricoImpressoes(Router &router, TipoVenda tipoVenda, OptionalUsuario usuarioPdv,
                             std::optional<QString> vendaId) {
    NavigationExtra extra;
    extra.emplace(QStringLiteral("tipoVenda"), tipoVenda);
    // The extra holds plain values, not optionals: an absent user or sale adds no key.
    if (usuarioPdv) extra.emplace(QStringLiteral("usuarioPdv"), *usuarioPdv);
    if (vendaId) extra.emplace(QStringLiteral("vendaId"), *vendaId);
    router.goNamed(QStringLiteral("HistoricoImpressoes"), {}, std::move(extra), NavigationMode::Push);
}

} // namespace pdv
