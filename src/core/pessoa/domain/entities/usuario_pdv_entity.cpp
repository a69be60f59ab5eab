#include "core/pessoa/domain/entities/usuario_pdv_entity.h"

#include "backend/schema/structs/pessoa_structs.h"

namespace pdv {

UsuarioPdvEntityStruct UsuarioPdvEntity::toStruct() const {
    std::optional<QString> fone;
    if (telefone) fone = telefone->value();
    return UsuarioPdvEntityStruct({
        .id = id,
        .nome = nome,
        .telefone = std::move(fone),
        .password = password,
        .perfilPdv = perfilPdv.toStruct(),
        .ativo = ativo,
    });
}

} // namespace pdv
