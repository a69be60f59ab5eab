/*
 * Reads plain values and structs out of the JSON body of a finished API call. Every reader first
 * copes with a body that is absent or of another shape and then answers with an empty result, so
 * callers need no exception handling for a malformed answer. The colour and icon lists also
 * require a successful call, while the other readers look at the body alone.
 */
#include "backend/api_requests/api_call_results.h"

#include "shared/helpers/json.h"

namespace pdv {

namespace {

// A string is taken without its quotes, which dump() would add; other values become their JSON
// text, so 42 gives "42" and null gives "null".
QString textOf(const Json &value) {
    if (value.is_string()) return value.get<QString>();
    return QString::fromStdString(value.dump());
}

// S must offer a static maybeFromMap whose result tests false when the element is no S. The order
// of the list is kept.
template <class S>
std::vector<S> structsOf(const ApiCallResponse &response) {
    std::vector<S> out;
    const Json *body = response.jsonBody();
    if (!body || !body->is_array()) return out;
    for (const Json &element : *body) {
        try {
            if (auto read = S::maybeFromMap(element)) out.push_back(std::move(*read));
        } catch (const std::exception &) {
            // A value of the wrong kind in one element leaves the others usable.
        }
    }
    return out;
}

} // namespace

QString apiErrorMessage(const ApiCallResponse &response) {
    const Json *body = response.jsonBody();
    try {
        // A missing body is replaced by an empty JSON string, so maybeFromMap has a value to look
        // at in both cases.
        const auto error = ApiCallErrorStruct::maybeFromMap(body ? *body : Json(""));
        return error ? error->message() : QString();
    } catch (const std::exception &) {
        return {};
    }
}

QString createdClienteId(const ApiCallResponse &response) {
    const Json *body = response.jsonBody();
    if (!body || !body->is_object()) return {};
    for (const char *key : {"id", "_id"}) {
        const auto found = body->find(key);
        // A null "id" does not end the search: {"id": null, "_id": "a1"} gives "a1", and {"id": 7}
        // gives "7".
        if (found != body->end() && !found->is_null()) return textOf(*found);
    }
    return {};
}

QStringList availableColors(const ApiCallResponse &response) {
    QStringList colors;
    const Json *body = response.jsonBody();
    if (!response.succeeded() || !body || !body->is_array()) return colors;
    for (const Json &element : *body) colors.append(textOf(element));
    return colors;
}

QStringList iconNames(const ApiCallResponse &response) {
    QStringList names;
    const Json *body = response.jsonBody();
    if (!response.succeeded() || !body || !body->is_array()) return names;
    for (const Json &element : *body) {
        // Elements without a name are skipped, so positions in the result need not match those in
        // the body.
        if (!element.is_object()) continue;
        const auto name = element.find("name");
        if (name != element.end()) names.append(textOf(*name));
    }
    return names;
}

std::vector<EstadosApiIbgeStruct> estadosFromResponse(const ApiCallResponse &response) {
    return structsOf<EstadosApiIbgeStruct>(response);
}

std::vector<CidadesApiIbgeStruct> cidadesFromResponse(const ApiCallResponse &response) {
    return structsOf<CidadesApiIbgeStruct>(response);
}

} // namespace pdv
