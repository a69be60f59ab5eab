/*
 * Converts a client to and from its schema record, leaving the address to its own conversion.
 */
#include "core/pessoa/domain/entities/cliente_entity.h"

#include "backend/schema/structs/pessoa_structs.h"

namespace pdv {

ClienteEntityStruct ClienteEntity::toStruct() const {
    return ClienteEntityStruct({
        .id = id,
        .nome = nome,
        .razaoSocial = razaoSocial,
        .telefone = telefone,
        .email = email,
        .cpf = cpf,
        .cnpj = cnpj,
        .endereco = endereco.toStruct(),
    });
}

// A round trip is not exact: a cpf of nullopt stays unset in toStruct but comes back as a present,
// empty text, so has_value() alone no longer tells whether there is one.
ClienteEntity ClienteEntity::fromStruct(const ClienteEntityStruct &cliente) {
    return ClienteEntity{
        .razaoSocial = cliente.razaoSocial(),
        .cpf = cliente.cpf(),
        .cnpj = cliente.cnpj(),
        .telefone = cliente.telefone(),
        .email = cliente.email(),
        .endereco = Endereco::fromStruct(cliente.endereco()),
        .id = cliente.id(),
        .nome = cliente.nome(),
    };
}

} // namespace pdv
