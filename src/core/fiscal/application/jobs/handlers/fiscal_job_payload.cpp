/*
 * Reads one payload value as text for the job handlers; an object or array comes out as its JSON
 * dump, and a payload that is not an object counts as lacking the key.
 */
#include "core/fiscal/application/jobs/handlers/fiscal_job_payload.h"

#include "shared/helpers/json.h"

namespace pdv {

std::optional<QString> fiscalPayloadText(const Json &payload, const char *key) {
    if (!payload.is_object()) return std::nullopt;
    const auto found = payload.find(key);
    if (found == payload.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) return found->get<QString>();
    return QString::fromStdString(found->dump());
}

} // namespace pdv
