#pragma once

#include "core/pessoa/infra/models/perfil_pdv_row.h"

namespace pdv {

/// A stored terminal user with its profile.
struct UsuarioPdvRow {
    UsuarioPdvData usuarioPdv{};
    PerfilPdvRow perfilPdv{};

    bool operator==(const UsuarioPdvRow &) const = default;
};

} // namespace pdv
