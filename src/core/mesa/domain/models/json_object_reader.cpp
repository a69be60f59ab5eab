/*
 * Reads typed members from one JSON object and turns any mismatch into an error that names the
 * record and key. The typed readers look a member up with find, then hand failures to missing or
 * wrongType, which always throw. That is why the code after those calls can use the pointer
 * without another check.
 */
#include "core/mesa/domain/models/json_object_reader.h"

#include "core/shared/helpers/parse_stored_date.h"
#include "shared/helpers/json.h"
#include "shared/helpers/outside_text.h"
#include "shared/sql/sql_error.h"

namespace pdv {

Json jsonTextOrNull(const std::optional<QString> &value) { return value ? Json(*value) : Json(nullptr); }

// Only a reference to the object is kept, so the JSON must outlive the reader and any pointer it
// returns.
JsonObjectReader::JsonObjectReader(const Json &json, QString record) : m_json(json), m_record(std::move(record)) {
    if (!m_json.is_object()) throw sql::RowMappingError(m_record + QStringLiteral(": esperado um objeto JSON"));
}

QString JsonObjectReader::where(const char *key) const { return m_record + u'.' + QString::fromLatin1(key); }

void JsonObjectReader::wrongType(const char *key, const char *kind) const {
    throw sql::RowMappingError(where(key) + QStringLiteral(": valor JSON não é do tipo ") + QString::fromLatin1(kind),
                               m_record, QString::fromLatin1(key), QStringLiteral("valor JSON de outro tipo"));
}

void JsonObjectReader::missing(const char *key) const {
    throw sql::RowMappingError(where(key) + QStringLiteral(": valor obrigatório ausente"), m_record,
                               QString::fromLatin1(key), QStringLiteral("valor obrigatório ausente"));
}

// A null pointer means the key is absent; a key holding JSON null gives a valid pointer, so
// callers test for both.
const Json *JsonObjectReader::find(const char *key) const {
    const auto it = m_json.find(key);
    return it == m_json.end() ? nullptr : &*it;
}

QString JsonObjectReader::text(const char *key) const {
    const Json *value = find(key);
    if (!value || value->is_null()) missing(key);
    if (!value->is_string()) wrongType(key, "texto");
    return outsideText(value->get<QString>(), QString::fromLatin1(key));
}

std::optional<QString> JsonObjectReader::optionalText(const char *key) const {
    const Json *value = find(key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) wrongType(key, "texto");
    return outsideText(value->get<QString>(), QString::fromLatin1(key));
}

bool JsonObjectReader::boolean(const char *key) const {
    const Json *value = find(key);
    if (!value || value->is_null()) missing(key);
    if (!value->is_boolean()) wrongType(key, "booleano");
    return value->get<bool>();
}

// The member is read as text first, so an absent date fails as a missing value and a number as a
// wrong type, both before parsing.
QDateTime JsonObjectReader::date(const char *key) const {
    return parseStoredDate(text(key), where(key));
}

// nullIsEmpty excuses only an absent or null member; a value of another type, such as text, still
// throws.
const Json *JsonObjectReader::array(const char *key, bool nullIsEmpty) const {
    const Json *value = find(key);
    if (!value || value->is_null()) {
        if (nullIsEmpty) return nullptr;
        missing(key);
    }
    if (!value->is_array()) wrongType(key, "lista");
    return value;
}

} // namespace pdv
