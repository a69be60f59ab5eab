#pragma once

#include "core/pessoa/infra/models/perfil_pdv_row.h"

namespace pdv {

/// A stored terminal user with its profile.
struct UsuarioPdvRow {
    UsuarioPdvData usuarioPdv{};
    PerfilPdvRow perfilPdv{};

    bool operator==(const UsuarioPdvRow &) const = default;
};

/// A user that the registry no longer holds: the stored id and nothing else, so that what names it still
/// reads.
[[nodiscard]] inline UsuarioPdvRow usuarioPdvAusente(const QString &id) {
    UsuarioPdvRow row;
    row.usuarioPdv.id = id;
    return row;
}

} // namespace pdv
