#pragma once

#include "core/pessoa/domain/entities/perfil_pdv_entity.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

namespace pdv {

struct PerfilPdvRow;
struct UsuarioPdvRow;

/// Turns the stored people rows into entities.
class PessoaMapper {
public:
    /// id, nome, password and ativo from the row; telefone none when the column is null; the profile
    /// through perfilPdvFromRowToEntity.
    [[nodiscard]] static UsuarioPdvEntity usuarioPdvFromRowToEntity(const UsuarioPdvRow &row);
    /// Every flag from the row, a null exigir_motivo_cancelamento read as true; the means in the row's
    /// order through PagamentoMapper, so a means of an unknown fiscal form fails the whole read.
    [[nodiscard]] static PerfilPdvEntity perfilPdvFromRowToEntity(const PerfilPdvRow &row);
};

} // namespace pdv
