/*
 * Ties the open table's summary to its text keys and builds one from a map, starting from a record
 * with no field set.
 */
#include "backend/schema/structs/mesa_resumida_struct.h"

namespace pdv {

void MesaResumidaStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("numeroMesa", m_f.numeroMesa);
    t.add("status", m_f.status);
    t.add("abertoPorNome", m_f.abertoPorNome);
    t.add("ultimoUsuarioNome", m_f.ultimoUsuarioNome);
    t.add("identificacao", m_f.identificacao);
    t.add("clienteNome", m_f.clienteNome);
    t.add("documentoCpfCnpj", m_f.documentoCpfCnpj);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataUltimaModificacao", m_f.dataUltimaModificacao);
    t.add("dataUltimoProdutoLancado", m_f.dataUltimoProdutoLancado);
    t.add("bloqueada", m_f.bloqueada);
    // The one member here that is a record of its own, a LockRegisterStruct, rather than a single
    // value.
    t.add("bloqueioInfo", m_f.bloqueioInfo);
}

MesaResumidaStruct MesaResumidaStruct::fromSerializableMap(const Json &map) {
    MesaResumidaStruct out;
    out.readSerializableMap(map);
    return out;
}

} // namespace pdv
