/*
 * Pairs the fields of each result record with their map keys, and builds records from maps by
 * filling a default one through the inherited readers. A field added to a record needs its line in
 * describe as well.
 */
#include "backend/schema/structs/action_result_structs.h"

namespace pdv {

void TryBaseOutputStruct::describe(FieldTable &t) {
    t.add("success", m_f.success);
    t.add("message", m_f.message);
}

TryBaseOutputStruct TryBaseOutputStruct::fromMap(const Json &map) {
    TryBaseOutputStruct out;
    out.readRawMap(map);
    return out;
}

std::optional<TryBaseOutputStruct> TryBaseOutputStruct::maybeFromMap(const Json &value) {
    // Only the outer kind is checked here: an object with a field of the wrong kind still fails in
    // fromMap rather than giving nothing.
    if (!isJsonObject(value)) return std::nullopt;
    return fromMap(value);
}

void TryModifyVendaOutputStruct::describe(FieldTable &t) {
    t.add("success", m_success);
    t.add("message", m_message);
    t.add("venda", m_venda);
}

void TryModifyVendaProdutoOutputStruct::describe(FieldTable &t) {
    t.add("success", m_success);
    t.add("message", m_message);
    t.add("venda", m_venda);
    t.add("produtoLancado", m_produtoLancado);
}

void TryModifyProdutoLancadoOuputStruct::describe(FieldTable &t) {
    t.add("success", m_success);
    t.add("message", m_message);
    t.add("produtoLancado", m_produtoLancado);
}

// There is no success or message key, as this record can't express a failure.
void AddProdutoOutputStruct::describe(FieldTable &t) {
    t.add("venda", m_venda);
    t.add("produtoLancado", m_produtoLancado);
}

void SalesActionReturnStruct::describe(FieldTable &t) {
    t.add("actionType", m_f.actionType);
    t.add("updatedVenda", m_f.updatedVenda);
}

void NotificationInfoStruct::describe(FieldTable &t) {
    t.add("type", m_f.type);
    t.add("tittle", m_f.tittle);
    t.add("message", m_f.message);
}

NotificationInfoStruct NotificationInfoStruct::fromSerializableMap(const Json &map) {
    NotificationInfoStruct out;
    out.readSerializableMap(map);
    return out;
}

} // namespace pdv
