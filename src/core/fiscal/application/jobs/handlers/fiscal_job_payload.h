#pragma once

#include "shared/helpers/json_fwd.h"

#include <QString>

#include <optional>

namespace pdv {

/// A payload value as text: a text as it is, a number or a boolean as written; nothing when the key is
/// absent or null.
[[nodiscard]] std::optional<QString> fiscalPayloadText(const Json &payload, const char *key);

} // namespace pdv
