/*
 * Reshapes JSON rows by building new values: one function turns integer flags into booleans at the
 * top level only, the other renames keys at every depth by calling itself.
 */
#include "shared/helpers/sync_fields.h"

#include "shared/helpers/json.h"

namespace pdv {

Json normalizeBooleansFields(const Json &object, const QSet<QString> &keys) {
    if (!object.is_object()) return object;
    Json result = Json::object();
    for (const auto &[key, value] : object.items()) {
        // Only integers match: true, 1.0 and "1" under a listed key are copied as they are.
        if (value.is_number_integer() && keys.contains(QString::fromStdString(key))) {
            result[key] = value.get<qint64>() == 1;
        } else {
            result[key] = value;
        }
    }
    return result;
}

QString snakeToCamel(const QString &key) {
    const QStringList parts = key.split(u'_');
    // split() returns at least one part, so first() is valid even for an empty key. A leading "_"
    // leaves that part empty: "_id" becomes "Id".
    QString result = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty()) continue;
        result += part.first(1).toUpper() + part.mid(1);
    }
    return result;
}

Json convertMapKeysToCamelCase(const Json &value) {
    if (value.is_object()) {
        Json result = Json::object();
        for (const auto &[key, inner] : value.items()) {
            if (key.empty()) continue;
            // Keys that convert to the same name share one entry: with "a_b" and then "aB", the
            // later value replaces the earlier one.
            result[snakeToCamel(QString::fromStdString(key)).toStdString()] = convertMapKeysToCamelCase(inner);
        }
        return result;
    }
    if (value.is_array()) {
        Json result = Json::array();
        for (const auto &inner : value) result.push_back(convertMapKeysToCamelCase(inner));
        return result;
    }
    return value;
}

} // namespace pdv
