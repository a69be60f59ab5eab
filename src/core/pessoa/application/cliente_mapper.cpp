/*
 * Builds a client entity from a stored row and its optional address and region, checking the row's
 * dates on the way.
 */
#include "core/pessoa/application/cliente_mapper.h"

#include "core/pessoa/infra/models/cliente_row.h"
#include "core/shared/helpers/parse_stored_date.h"

namespace pdv {

ClienteEntity ClienteMapper::clienteFromRowToEntity(const ClienteRow &row) {
    // The date calls below matter only for what they throw: without them a row with a malformed
    // date would map as if it were sound.
    const ClienteData &cliente = row.cliente;
    (void)parseStoredDate(cliente.dataCriacao, u"cliente.data_criacao");
    (void)parseStoredDate(cliente.dataAtualizacao, u"cliente.data_atualizacao");
    (void)parseStoredDate(cliente.dataExclusao, u"cliente.data_exclusao");
    Endereco endereco;
    if (row.endereco) {
        endereco.rua = row.endereco->rua;
        endereco.numero = row.endereco->numero;
        endereco.bairro = row.endereco->bairro;
        endereco.cep = row.endereco->cep;
        endereco.complemento = row.endereco->complemento;
    }
    // Tested apart from the address, so a region without an address still fills cidade and estado.
    if (row.regiao) {
        endereco.cidade = row.regiao->cidade;
        endereco.estado = row.regiao->estado;
    }
    return ClienteEntity{
        .razaoSocial = cliente.razaoSocial,
        .cpf = cliente.cpf,
        .cnpj = cliente.cnpj,
        .telefone = cliente.telefone,
        .email = cliente.email,
        .endereco = std::move(endereco),
        .id = cliente.id,
        .nome = cliente.nome,
    };
}

} // namespace pdv
