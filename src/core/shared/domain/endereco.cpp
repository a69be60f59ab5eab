/*
 * Copies an address field by field between the domain record and the backend struct. A round trip
 * can change it: an absent part returns as empty text, and the record's equality tells the two
 * apart.
 */
#include "core/shared/domain/endereco.h"

#include "backend/schema/structs/pessoa_structs.h"

namespace pdv {

EnderecoEntityStruct Endereco::toStruct() const {
    return EnderecoEntityStruct({
        .rua = rua,
        .numero = numero,
        .bairro = bairro,
        .cidade = cidade,
        .estado = estado,
        .cep = cep,
        .complemento = complemento,
    });
}

Endereco Endereco::fromStruct(const EnderecoEntityStruct &endereco) {
    return Endereco{
        .rua = endereco.rua(),
        .numero = endereco.numero(),
        .bairro = endereco.bairro(),
        .cidade = endereco.cidade(),
        .estado = endereco.estado(),
        .cep = endereco.cep(),
        .complemento = endereco.complemento(),
    };
}

} // namespace pdv
