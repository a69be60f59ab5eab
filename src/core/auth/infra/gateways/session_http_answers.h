#pragma once

#include "shared/helpers/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pdv {

/// A JSON value as the back office meant it as text: strings as they are, numbers and booleans written
/// out, none for null.
[[nodiscard]] std::optional<QString> sessionJsonText(const Json &value);

/// The operator's text of an answer: "mensagemAmigavel", else "mensagem", else "message" (the first that
/// is present and not null), trimmed; none when that one is blank.
[[nodiscard]] std::optional<QString> sessionFriendlyMessage(const Json &answer);

/// The same, from a raw body: none when it is empty, no JSON or no object.
[[nodiscard]] std::optional<QString> sessionFriendlyMessage(const QByteArray &body);

} // namespace pdv
