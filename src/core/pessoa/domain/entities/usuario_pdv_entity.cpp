/*
 * Converts a terminal user to and from its schema record, with the password written only on
 * request, and gives a text form for logs.
 */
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
        .password = std::nullopt,
        .perfilPdv = perfilPdv.toStruct(),
        .ativo = ativo,
    });
}

// A user read back from a toStruct record has an empty password, and this would then write that
// empty text.
UsuarioPdvEntityStruct UsuarioPdvEntity::toStructWithPassword() const {
    UsuarioPdvEntityStruct out = toStruct();
    out.setPassword(password);
    return out;
}

UsuarioPdvEntity UsuarioPdvEntity::fromStruct(const UsuarioPdvEntityStruct &data) {
    return UsuarioPdvEntity{
        .id = data.id(),
        .nome = data.nome(),
        .password = data.password(),
        .telefone = Telefone::create(data.telefone()),
        .perfilPdv = PerfilPdvEntity::fromStruct(data.perfilPdv()),
        .ativo = data.ativo(),
    };
}

QString UsuarioPdvEntity::toString() const {
    // The four texts go in through one arg call, which substitutes in a single pass: a nome
    // containing "%4" is printed as it is, not replaced by the role.
    return QStringLiteral("UsuarioPdvEntity(id: %1, nome: %2, ativo: %3, perfil: %4)")
        .arg(id, nome, ativo ? QStringLiteral("true") : QStringLiteral("false"), perfilPdv.role);
}

} // namespace pdv
