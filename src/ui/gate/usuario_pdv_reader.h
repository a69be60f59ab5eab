#pragma once

#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

namespace pdv {

/// Reads a terminal user with the profile as the local database holds them now.
class UsuarioPdvReader {
public:
    virtual ~UsuarioPdvReader() = default;
    /// None for an unknown id.
    [[nodiscard]] virtual QCoro::Task<std::optional<UsuarioPdvEntity>> findById(QString id) = 0;
};

} // namespace pdv
