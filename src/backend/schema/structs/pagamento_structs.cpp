/*
 * Lists the text keys of the payment and fiscal summary records and rebuilds both from a map.
 * Reading starts from an empty record, so a field that the read does not set stays absent and its
 * has... accessor says so.
 */
#include "backend/schema/structs/pagamento_structs.h"

#include "backend/schema/rules/validity_rules.h"

namespace pdv {

// Checked while compiling: if a change to the record's interface stops it from meeting the
// PagamentoBase concept, the build fails here, with no cost at run time.
static_assert(PagamentoBase<PagamentoEntityStruct>);

void PagamentoEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("valor", m_f.valor);
    // This member, meioPagamento and canceladoPor are nested records; the rest of the payment's
    // members are single values.
    t.add("realizadoPor", m_f.realizadoPor);
    t.add("meioPagamento", m_f.meioPagamento);
    t.add("cancelado", m_f.cancelado);
    t.add("canceladoPor", m_f.canceladoPor);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataCancelamento", m_f.dataCancelamento);
    t.add("isTefUsed", m_f.isTefUsed);
    t.add("isTefConfirmed", m_f.isTefConfirmed);
    t.add("tefIdentifier", m_f.tefIdentifier);
    t.add("tefAdquirente", m_f.tefAdquirente);
    t.add("codigoAutorizacao", m_f.codigoAutorizacao);
    t.add("cnpjAdquirente", m_f.cnpjAdquirente);
    t.add("tipoIntegracao", m_f.tipoIntegracao);
    t.add("bandeiraCartao", m_f.bandeiraCartao);
}

PagamentoEntityStruct PagamentoEntityStruct::fromSerializableMap(const Json &map) {
    PagamentoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

// Member names repeat those in Fields, so adding a field there without a line here leaves it out
// of this table.
void ResumoFiscalEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("status", m_f.status);
    t.add("numero", m_f.numero);
    t.add("serie", m_f.serie);
    t.add("dataEmissao", m_f.dataEmissao);
    t.add("tipoDoc", m_f.tipoDoc);
    t.add("modelo", m_f.modelo);
    t.add("documentoFiscalId", m_f.documentoFiscalId);
    t.add("chaveFiscal", m_f.chaveFiscal);
    t.add("retornoSefaz", m_f.retornoSefaz);
    t.add("codigoRetorno", m_f.codigoRetorno);
    t.add("empresaId", m_f.empresaId);
    t.add("vendaId", m_f.vendaId);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataUltimaModificacao", m_f.dataUltimaModificacao);
    t.add("terminalId", m_f.terminalId);
}

ResumoFiscalEntityStruct ResumoFiscalEntityStruct::fromSerializableMap(const Json &map) {
    ResumoFiscalEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

} // namespace pdv
