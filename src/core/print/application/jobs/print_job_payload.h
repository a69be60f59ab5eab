#pragma once

#include "core/shared/domain/persistence_location.h"
#include "shared/helpers/json_fwd.h"

#include <QString>

#include <optional>

namespace pdv {

/// The value's text form; missing, null or empty: PdvError tag + " " + key + " is required".
[[nodiscard]] QString requiredPayloadText(const Json &payload, const char *key, const QString &tag);
/// A JSON boolean as it is, or a text that reads "true" or "false" in any case; anything else is empty.
[[nodiscard]] std::optional<bool> optionalPayloadBool(const Json &payload, const char *key);
/// The "orderData" object; anything that is not an object is empty.
[[nodiscard]] std::optional<Json> payloadOrderData(const Json &payload);
/// The "printingJobId" text when it is not empty.
[[nodiscard]] std::optional<QString> payloadPrintingJobId(const Json &payload);
/// "local" or "remote"; any other name is logged and fails with tag + " Invalid persistence location".
[[nodiscard]] PersistenceLocation payloadPersistenceLocation(const QString &name, const QString &tag);

} // namespace pdv
