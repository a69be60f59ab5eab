/*
 * Maps the records of launched products, with their complements and observations, to and from JSON
 * keys. A product record pulls in the other two through its complementos and observacoes entries,
 * so one read of a product map goes down through the nested describe functions. Amounts and totals
 * are carried as given; nothing here recomputes them.
 */
#include "backend/schema/structs/produto_lancado_structs.h"

#include "backend/schema/rules/validity_rules.h"

namespace pdv {

// Checked at compile time: if the product record stops meeting what ProdutoLancadoBase asks of it,
// the build fails here and not deep inside a template that uses it.
static_assert(ProdutoLancadoBase<ProdutoLancadoEntityStruct>);

void ObservacaoProdutoLancadaEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("observacao", m_f.observacao);
    t.add("dataLancamento", m_f.dataLancamento);
}

ObservacaoProdutoLancadaEntityStruct ObservacaoProdutoLancadaEntityStruct::fromSerializableMap(const Json &map) {
    ObservacaoProdutoLancadaEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void ComplementoLancadoEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("complemento", m_f.complemento);
    t.add("quantidade", m_f.quantidade);
    t.add("valorUnitario", m_f.valorUnitario);
    t.add("valorTotal", m_f.valorTotal);
    t.add("grupoComplementoId", m_f.grupoComplementoId);
    t.add("dataLancamento", m_f.dataLancamento);
    // Names the same seven keys as above but puts grupoComplementoId third instead of sixth. A key
    // added or renamed above must be changed in this list too.
    t.serializableOrder({"id", "complemento", "grupoComplementoId", "quantidade", "valorUnitario", "valorTotal", "dataLancamento"});
}

ComplementoLancadoEntityStruct ComplementoLancadoEntityStruct::fromSerializableMap(const Json &map) {
    ComplementoLancadoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void ProdutoLancadoEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("produto", m_f.produto);
    t.add("lancadoPreviamente", m_f.lancadoPreviamente);
    t.add("removido", m_f.removido);
    t.add("incidiuTaxa", m_f.incidiuTaxa);
    t.add("complementos", m_f.complementos);
    t.add("observacoes", m_f.observacoes);
    t.add("lancadoPor", m_f.lancadoPor);
    t.add("removidoPor", m_f.removidoPor);
    t.add("quantidade", m_f.quantidade);
    // The final value is its own entry next to quantity, unit value, discount and surcharge, so a
    // map with inconsistent figures is not corrected here.
    t.add("valorFinal", m_f.valorFinal);
    t.add("valorUnitario", m_f.valorUnitario);
    t.add("valorUnitarioOriginal", m_f.valorUnitarioOriginal);
    t.add("desconto", m_f.desconto);
    t.add("acrescimo", m_f.acrescimo);
    t.add("descontoAplicado", m_f.descontoAplicado);
    t.add("acrescimoAplicado", m_f.acrescimoAplicado);
    t.add("dataLancamento", m_f.dataLancamento);
    t.add("dataRemocao", m_f.dataRemocao);
    t.add("motivoRemocao", m_f.motivoRemocao);
}

ProdutoLancadoEntityStruct ProdutoLancadoEntityStruct::fromSerializableMap(const Json &map) {
    ProdutoLancadoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

} // namespace pdv
