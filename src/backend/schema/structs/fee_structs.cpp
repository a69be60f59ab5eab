/*
 * Lists the fields of the fee, discount and increase records for the base-class engine and builds
 * those records from serializable maps. Each describe() pairs a key with a member of m_f, and
 * readSerializableMap fills the record through that list.
 */
#include "backend/schema/structs/fee_structs.h"

namespace pdv {

// The call order is the field order that toMap, == and the hash follow, so moving a line reorders
// their results.
void TaxaLancadaEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("vendaId", m_f.vendaId);
    t.add("taxaId", m_f.taxaId);
    t.add("nome", m_f.nome);
    t.add("tipo", m_f.tipo);
    t.add("valor", m_f.valor);
    t.add("quantidade", m_f.quantidade);
    t.add("valorCalculado", m_f.valorCalculado);
    t.add("lancadaPreviamente", m_f.lancadaPreviamente);
    t.add("lancadoAutomatico", m_f.lancadoAutomatico);
    t.add("lancadoPorId", m_f.lancadoPorId);
    t.add("removidoPorId", m_f.removidoPorId);
    t.add("dataLancamento", m_f.dataLancamento);
    t.add("dataRemocao", m_f.dataRemocao);
}

// Starts from a record with every field null; when the read throws, the caller gets no half-filled
// record.
TaxaLancadaEntityStruct TaxaLancadaEntityStruct::fromSerializableMap(const Json &map) {
    TaxaLancadaEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void DiscountStruct::describe(FieldTable &t) {
    t.add("displayValue", m_f.displayValue);
    t.add("value", m_f.value);
    t.add("tipoDesconto", m_f.tipoDesconto);
}

DiscountStruct DiscountStruct::fromSerializableMap(const Json &map) {
    DiscountStruct out;
    out.readSerializableMap(map);
    return out;
}

void IncreaseStruct::describe(FieldTable &t) {
    t.add("displayValue", m_f.displayValue);
    t.add("value", m_f.value);
    // The discount's key is tipoDesconto, so a map written by one record does not carry its kind
    // over to the other.
    t.add("tipoAcrescimo", m_f.tipoAcrescimo);
}

IncreaseStruct IncreaseStruct::fromSerializableMap(const Json &map) {
    IncreaseStruct out;
    out.readSerializableMap(map);
    return out;
}

} // namespace pdv
