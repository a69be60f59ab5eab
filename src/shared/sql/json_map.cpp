/*
 * Holds a JSON object behind a shared pointer to const and converts it to and from text; both
 * constructors leave the pointer set and the value an object, so the accessors need no check.
 */
#include "shared/sql/json_map.h"

#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"

namespace pdv::sql {

JsonMap::JsonMap() : m_json(std::make_shared<const Json>(Json::object())) {}

JsonMap::JsonMap(const Json &json) {
    if (!json.is_object()) throw RowMappingError(QStringLiteral("Esperado um objeto JSON"));
    m_json = std::make_shared<const Json>(json);
}

const Json &JsonMap::json() const { return *m_json; }

bool JsonMap::isEmpty() const { return m_json->empty(); }

QString JsonMap::toText() const { return QString::fromStdString(m_json->dump()); }

JsonMap JsonMap::fromText(const QString &text) {
    Json parsed;
    const std::string utf8 = text.toStdString();
    // Tested before parsing, so text nested too deeply never reaches the parser.
    if (!jsonDepthWithin(utf8)) throw RowMappingError(QStringLiteral("Texto JSON inválido: aninhado demais"));
    try {
        parsed = Json::parse(utf8);
    } catch (const std::exception &e) {
        throw RowMappingError(QStringLiteral("Texto JSON inválido: %1").arg(QString::fromUtf8(e.what())));
    }
    // Valid JSON that is not an object, such as [1], gets this far and is refused by the
    // constructor.
    return JsonMap(parsed);
}

// Copies share one object, so equal pointers settle the comparison without walking the values.
bool JsonMap::operator==(const JsonMap &other) const { return m_json == other.m_json || *m_json == *other.m_json; }

} // namespace pdv::sql
