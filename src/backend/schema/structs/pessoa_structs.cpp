/*
 * Ties the JSON key names of the address, client, profile and user records to their members, and
 * builds each record from a map. The fromSerializableMap functions start from an empty record and
 * hand the map to the base class, which can reach the private members only through the describe
 * overrides here. A member left out of its describe is therefore neither read nor written by the
 * generic code.
 */
#include "backend/schema/structs/pessoa_structs.h"

#include "shared/helpers/json.h"

namespace pdv {

void EnderecoEntityStruct::describe(FieldTable &t) {
    t.add("rua", m_f.rua);
    t.add("numero", m_f.numero);
    t.add("bairro", m_f.bairro);
    t.add("cidade", m_f.cidade);
    t.add("estado", m_f.estado);
    t.add("cep", m_f.cep);
    t.add("complemento", m_f.complemento);
}

EnderecoEntityStruct EnderecoEntityStruct::fromSerializableMap(const Json &map) {
    EnderecoEntityStruct out;
    // Nothing is caught here, so an exception from the read leaves the function and the partly
    // filled record is discarded.
    out.readSerializableMap(map);
    return out;
}

void ClienteEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("nome", m_f.nome);
    t.add("ativo", m_f.ativo);
    t.add("razaoSocial", m_f.razaoSocial);
    t.add("telefone", m_f.telefone);
    t.add("email", m_f.email);
    t.add("cpf", m_f.cpf);
    t.add("cnpj", m_f.cnpj);
    // A nested record rather than a plain value; its own keys come from
    // EnderecoEntityStruct::describe.
    t.add("endereco", m_f.endereco);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataAtualizacao", m_f.dataAtualizacao);
}

ClienteEntityStruct ClienteEntityStruct::fromSerializableMap(const Json &map) {
    ClienteEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void PerfilPdvEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("role", m_f.role);
    t.add("acessoMeiosPagamento", m_f.acessoMeiosPagamento);
    t.add("cancelarVenda", m_f.cancelarVenda);
    t.add("cancelarProduto", m_f.cancelarProduto);
    // The one flag registered with a default. It matches value_or(true) in the getter, so a
    // profile without this key still demands a reason; change both together.
    t.add("exigirMotivoCancelamento", m_f.exigirMotivoCancelamento, true);
    t.add("aplicarDescontoProduto", m_f.aplicarDescontoProduto);
    t.add("aplicarDescontoVenda", m_f.aplicarDescontoVenda);
    t.add("aplicarAcrescimoProduto", m_f.aplicarAcrescimoProduto);
    t.add("aplicarAcrescimoVenda", m_f.aplicarAcrescimoVenda);
    t.add("removerProdutoLancado", m_f.removerProdutoLancado);
    t.add("removerPagamento", m_f.removerPagamento);
    t.add("reimprimir", m_f.reimprimir);
    t.add("acessoVisaoGeral", m_f.acessoVisaoGeral);
    t.add("acessoHistorico", m_f.acessoHistorico);
    t.add("acessoMesa", m_f.acessoMesa);
    t.add("acessoBalcao", m_f.acessoBalcao);
    t.add("acessoConfiguracoes", m_f.acessoConfiguracoes);
    t.add("crudCardapio", m_f.crudCardapio);
    t.add("crudUsuario", m_f.crudUsuario);
    t.add("crudCliente", m_f.crudCliente);
    t.add("encerrarCaixa", m_f.encerrarCaixa);
    t.add("lancarTaxa", m_f.lancarTaxa);
    t.add("removerTaxa", m_f.removerTaxa);
}

PerfilPdvEntityStruct PerfilPdvEntityStruct::fromSerializableMap(const Json &map) {
    PerfilPdvEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void UsuarioPdvEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("nome", m_f.nome);
    t.add("telefone", m_f.telefone);
    // The one key marked as a credential, which sets it apart from the ordinary fields;
    // toSerializableMapWithPassword is the route that includes it.
    t.add("password", m_f.password, FieldTable::Option::Credential);
    t.add("perfilPdv", m_f.perfilPdv);
    t.add("ativo", m_f.ativo);
}

UsuarioPdvEntityStruct UsuarioPdvEntityStruct::fromSerializableMap(const Json &map) {
    UsuarioPdvEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

Json UsuarioPdvEntityStruct::toSerializableMapWithPassword() const {
    return toSerializableMapWithCredentials();
}

QString UsuarioPdvEntityStruct::serializeWithPassword() const {
    // QString::fromStdString decodes the bytes as UTF-8, so accented names survive the conversion.
    return QString::fromStdString(toSerializableMapWithPassword().dump());
}

} // namespace pdv
