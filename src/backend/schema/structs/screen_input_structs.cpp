/*
 * Lists the fields of the small input and service records for the field table and builds three of
 * them from raw JSON. In those three, maybeFromMap checks the kind of value and hands objects to
 * fromMap, which fills a default record through readRawMap.
 */
#include "backend/schema/structs/screen_input_structs.h"

namespace pdv {

void ValorDigitadoPagamentoStruct::describe(FieldTable &t) {
    t.add("value", m_value);
    t.add("formatted", m_formatted);
}

void ComplementosSelectedOuputStruct::describe(FieldTable &t) {
    t.add("complemento", m_complemento);
    t.add("complementoLancado", m_complementoLancado);
}

void ApiCallErrorStruct::describe(FieldTable &t) {
    t.add("message", m_f.message);
}

ApiCallErrorStruct ApiCallErrorStruct::fromMap(const Json &map) {
    // Starts with the message absent, so that is what remains when the read supplies none.
    ApiCallErrorStruct out;
    out.readRawMap(map);
    return out;
}

std::optional<ApiCallErrorStruct> ApiCallErrorStruct::maybeFromMap(const Json &value) {
    // This guard covers only the outer kind. An object with a field of the wrong kind passes it
    // and fails in fromMap, rather than giving std::nullopt.
    if (!isJsonObject(value)) return std::nullopt;
    return fromMap(value);
}

void EstadosApiIbgeStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("sigla", m_f.sigla);
    t.add("nome", m_f.nome);
}

EstadosApiIbgeStruct EstadosApiIbgeStruct::fromMap(const Json &map) {
    EstadosApiIbgeStruct out;
    out.readRawMap(map);
    return out;
}

std::optional<EstadosApiIbgeStruct> EstadosApiIbgeStruct::maybeFromMap(const Json &value) {
    // Tested per value, so a caller walking a list can skip entries that are not objects.
    if (!isJsonObject(value)) return std::nullopt;
    return fromMap(value);
}

void CidadesApiIbgeStruct::describe(FieldTable &t) {
    t.add("nome", m_f.nome);
}

CidadesApiIbgeStruct CidadesApiIbgeStruct::fromMap(const Json &map) {
    CidadesApiIbgeStruct out;
    out.readRawMap(map);
    return out;
}

std::optional<CidadesApiIbgeStruct> CidadesApiIbgeStruct::maybeFromMap(const Json &value) {
    if (!isJsonObject(value)) return std::nullopt;
    return fromMap(value);
}

} // namespace pdv
