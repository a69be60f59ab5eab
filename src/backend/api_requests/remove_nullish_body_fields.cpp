/*
 * Rewrites the body of a call before it is sent: the text is parsed, rebuilt field by field
 * without its empty values, and dumped into a copy of the options, so the other settings of the
 * call stay.
 */
#include "backend/api_requests/remove_nullish_body_fields.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

bool isNullish(const Json &value) {
    // The string check comes first because get_ref throws on another type.
    return value.is_null() || (value.is_string() && (value.get_ref<const std::string &>().empty() ||
                                                     value.get_ref<const std::string &>() == "null"));
}

Json cleanObject(const Json &object) {
    Json cleaned = Json::object();
    for (const auto &[key, value] : object.items()) {
        if (isNullish(value)) continue;
        if (value.is_object()) {
            Json inner = cleanObject(value);
            // Tested after cleaning, so emptiness climbs: {"a":{"b":""}} ends as {}.
            if (!inner.empty()) cleaned[key] = std::move(inner);
        } else if (value.is_array()) {
            // Only the list's nulls go; its elements are kept as they are.
            Json list = Json::array();
            for (const Json &element : value) {
                // Elements aren't cleaned: [null,"",{"x":null}] becomes ["",{"x":null}].
                if (!element.is_null()) list.push_back(element);
            }
            if (!list.empty()) cleaned[key] = std::move(list);
        } else {
            cleaned[key] = value;
        }
    }
    return cleaned;
}

} // namespace

QCoro::Task<ApiCallOptions> RemoveNullishBodyFields::onRequest(ApiCallOptions options) {
    if (!options.body) co_return options;
    // A body that isn't JSON text parses as nothing and goes out unchanged.
    const Json parsed = Json::parse(options.body->toStdString(), nullptr, false);
    if (!parsed.is_object()) co_return options;
    // When every field goes, the body is "{}", not absent.
    ApiCallOptions cleaned = options.copyWith(QString::fromStdString(cleanObject(parsed).dump()));
    co_return cleaned;
}

} // namespace pdv
