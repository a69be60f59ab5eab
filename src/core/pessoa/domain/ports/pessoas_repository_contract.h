#pragma once

#include "core/pessoa/domain/entities/perfil_pdv_entity.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

/// The people registry as the terminal reads it.
class PessoasRepositoryContract {
public:
    virtual ~PessoasRepositoryContract() = default;

    /// The one user whose password is exactly the typed text, or none. Two or more users holding it fail
    /// with PermissionError "Senha não identifica um único usuário"; a user whose profile is missing fails
    /// with "PerfilPdv não encontrado".
    [[nodiscard]] virtual QCoro::Task<std::optional<UsuarioPdvEntity>> getUsuarioPdvByPassword(QString password) = 0;
    /// Users by name; with a search whose trimmed text is not empty, those whose name contains it.
    [[nodiscard]] virtual QCoro::Task<ReadList<UsuarioPdvEntity>> findManyUsuariosPdv(
        std::optional<QString> search) = 0;
    /// Every profile with its payment means.
    [[nodiscard]] virtual QCoro::Task<std::vector<PerfilPdvEntity>> findManyPerfisPdv() = 0;
};

} // namespace pdv
