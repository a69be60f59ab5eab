/*
 * Reads text out of back office answers for the login and check-in gateways, tolerating values of
 * other JSON types.
 */
#include "core/auth/infra/gateways/session_http_answers.h"

namespace pdv {

std::optional<QString> sessionJsonText(const Json &value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<QString>();
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_boolean()) {
        return QString::fromStdString(value.dump());
    }
    // QString::number keeps six significant digits by default, so 1234567.5 reads "1.23457e+06".
    if (value.is_number_float()) return QString::number(value.get<double>());
    // Objects and arrays are left here and come out as their JSON source.
    return QString::fromStdString(value.dump());
}

std::optional<QString> sessionFriendlyMessage(const Json &answer) {
    if (!answer.is_object()) return std::nullopt;
    for (const char *key : {"mensagemAmigavel", "mensagem", "message"}) {
        const auto found = answer.find(key);
        if (found == answer.end() || found->is_null()) continue;
        const QString text = sessionJsonText(*found).value_or(QString()).trimmed();
        // A blank text ends the search: {"mensagem":" ","message":"x"} gives none, and the caller
        // uses its own text.
        if (text.isEmpty()) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

std::optional<QString> sessionFriendlyMessage(const QByteArray &body) {
    if (body.isEmpty()) return std::nullopt;
    const Json parsed = parseOutsideJson(std::string_view(body.constData(), size_t(body.size())));
    if (parsed.is_discarded()) return std::nullopt;
    return sessionFriendlyMessage(parsed);
}

} // namespace pdv
