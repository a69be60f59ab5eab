/*
 * Describes the printer, preference and count records to the field table, and reads a printer from
 * its serializable map. Each describe pairs a key with a member, and the nested printer records
 * are entered as fields of their holder.
 */
#include "backend/schema/structs/terminal_config_structs.h"

namespace pdv {

void ImpressoraEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("codigoInterno", m_f.codigoInterno);
    t.add("nome", m_f.nome);
    t.add("modelo", m_f.modelo);
    t.add("ativo", m_f.ativo);
    t.add("modoFicha", m_f.modoFicha);
    t.add("imprimirSenha", m_f.imprimirSenha);
    t.add("tipoConexao", m_f.tipoConexao);
    t.add("ip", m_f.ip);
    t.add("porta", m_f.porta);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataAtualizacao", m_f.dataAtualizacao);
    t.add("windowsPrinterName", m_f.windowsPrinterName);
}

ImpressoraEntityStruct ImpressoraEntityStruct::fromSerializableMap(const Json &map) {
    ImpressoraEntityStruct out;
    // Fills the default record in place, so fields the read does not supply stay absent and their
    // getters give the fallbacks.
    out.readSerializableMap(map);
    return out;
}

void ImpressoraRefStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("entity", m_f.entity);
}

void PreferenciasTerminalStruct::describe(FieldTable &t) {
    t.add("impressoraFinalizacao", m_f.impressoraFinalizacao);
    t.add("compartilharMesas", m_f.compartilharMesas);
    t.add("fiscalAtivo", m_f.fiscalAtivo);
    t.add("leitorHabilitado", m_f.leitorHabilitado);
    // The third argument repeats the fallback of the getter senhaNumeroMin(). Change both
    // together, or the table and the getter disagree about an absent value; the same goes for 999
    // and 1 below.
    t.add("senhaNumeroMin", m_f.senhaNumeroMin, 1);
    t.add("senhaNumeroMax", m_f.senhaNumeroMax, 999);
    t.add("senhaProximoNumero", m_f.senhaProximoNumero, 1);
}

void ItemsCadastradosCountStruct::describe(FieldTable &t) {
    t.add("countProduto", m_countProduto);
    t.add("countGrupoProduto", m_countGrupoProduto);
    t.add("countCliente", m_countCliente);
    t.add("countGrupoComplemento", m_countGrupoComplemento);
    t.add("countComplemento", m_countComplemento);
    t.add("countUsuarios", m_countUsuarios);
}

} // namespace pdv
