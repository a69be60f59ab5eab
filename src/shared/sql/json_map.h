#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>

#include <memory>

namespace pdv::sql {

/// A map from text keys to JSON values (a JSON object), stored in a TEXT column as its JSON text.
/// Cheap to copy: copies share one immutable object.
class JsonMap {
public:
    /// An empty object.
    JsonMap();
    /// Throws RowMappingError unless json is an object.
    explicit JsonMap(const Json &json);

    [[nodiscard]] const Json &json() const;
    [[nodiscard]] bool isEmpty() const;
    /// The compact JSON text; a whole real keeps its fraction (10.0).
    [[nodiscard]] QString toText() const;
    /// Parses text that must hold a JSON object; throws RowMappingError otherwise.
    [[nodiscard]] static JsonMap fromText(const QString &text);

    bool operator==(const JsonMap &other) const;

private:
    std::shared_ptr<const Json> m_json;
};

/// Converts a JSON map column (the jobs payload) to and from its TEXT form.
struct JsonMapConverter {
    [[nodiscard]] static QString toSql(const JsonMap &map) { return map.toText(); }
    /// Throws RowMappingError unless text holds a JSON object.
    [[nodiscard]] static JsonMap fromSql(const QString &text) { return JsonMap::fromText(text); }
};

} // namespace pdv::sql
