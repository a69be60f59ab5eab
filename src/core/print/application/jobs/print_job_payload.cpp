/*
 * Reads the payload fields that the receipt and order ticket handlers share. Text fields go
 * through one lookup that gives the same empty answer for a missing key, a null and a payload that
 * is not an object. The required reader turns that answer into an error, while the optional ones
 * leave the default to their caller.
 */
#include "core/print/application/jobs/print_job_payload.h"

#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

std::optional<QString> payloadText(const Json &payload, const char *key) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(key);
    if (found == payload.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) return found->get<QString>();
    // A value that is not a string is taken as its JSON text, so a vendaId stored as the number 42
    // reads as "42".
    return QString::fromStdString(found->dump());
}

} // namespace

QString requiredPayloadText(const Json &payload, const char *key, const QString &tag) {
    const QString text = payloadText(payload, key).value_or(QString());
    if (text.isEmpty()) {
        throw PdvError(tag + QLatin1Char(' ') + QString::fromLatin1(key) + QStringLiteral(" is required"));
    }
    return text;
}

std::optional<bool> optionalPayloadBool(const Json &payload, const char *key) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(key);
    if (found == payload.end()) return std::nullopt;
    if (found->is_boolean()) return found->get<bool>();
    // The number 1 becomes the text "1", which matches neither word, so the answer is empty and
    // not true.
    const QString text = payloadText(payload, key).value_or(QString()).toLower();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<Json> payloadOrderData(const Json &payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find("orderData");
    // An object serialized into a string is not parsed and counts as absent; PrintOrderJobHandler
    // then generates the order from the sale.
    if (found == payload.end() || !found->is_object()) return std::nullopt;
    return *found;
}

std::optional<QString> payloadPrintingJobId(const Json &payload) {
    const QString text = payloadText(payload, "printingJobId").value_or(QString());
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// The match is exact, unlike that of the booleans: "Local" is refused. The name goes to the log
// only, not into the error.
PersistenceLocation payloadPersistenceLocation(const QString &name, const QString &tag) {
    if (name == QLatin1String("local")) return PersistenceLocation::local;
    if (name == QLatin1String("remote")) return PersistenceLocation::remote;
    LogService::e(tag + QStringLiteral(" Invalid persistence location: ") + name);
    throw PdvError(tag + QStringLiteral(" Invalid persistence location"));
}

} // namespace pdv
