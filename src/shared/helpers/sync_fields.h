#pragma once

#include <QSet>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace pdv {

using Json = nlohmann::ordered_json;

/// A copy of object, same keys in the same order, where each integer under one of keys becomes a boolean:
/// true for 1, false for any other integer. Everything else is copied unchanged.
[[nodiscard]] Json normalizeBooleansFields(const Json &object, const QSet<QString> &keys);

/// "exigir_motivo_cancelamento" → "exigirMotivoCancelamento": the first part kept, each later part with
/// its first character upper-cased. Empty parts (doubled or trailing "_") are skipped.
[[nodiscard]] QString snakeToCamel(const QString &key);

/// Converts the keys of every object inside value, lists included; an empty key is dropped.
[[nodiscard]] Json convertMapKeysToCamelCase(const Json &value);

} // namespace pdv
