/*
 * Lists the feedback record's fields for the base-class engine, builds it from a serializable map
 * and gives its metadata getter a fallback.
 */
#include "backend/schema/structs/fiscal_feedback_struct.h"

#include "shared/helpers/json.h"

namespace pdv {

void FeedbackEmissaoFiscalStruct::describe(FieldTable &t) {
    t.add("status", m_f.status);
    t.add("reason", m_f.reason);
    t.add("message", m_f.message);
    t.add("timestamp", m_f.timestamp);
    t.add("metadata", m_f.metadata);
}

FeedbackEmissaoFiscalStruct FeedbackEmissaoFiscalStruct::fromSerializableMap(const Json &map) {
    FeedbackEmissaoFiscalStruct out;
    out.readSerializableMap(map);
    return out;
}

const Json &FeedbackEmissaoFiscalStruct::metadata() const {
    // Json::object() gives {} where a default-built Json would be null; being static, it outlives
    // the call that returns a reference to it.
    static const Json empty = Json::object();
    return m_f.metadata ? *m_f.metadata : empty;
}

} // namespace pdv
