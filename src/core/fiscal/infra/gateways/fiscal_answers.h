#pragma once

#include "shared/helpers/json_fwd.h"

#include <QByteArray>
#include <QString>

// The back office's answers to a re-issue or a cancellation of a fiscal note, read without any I/O.

namespace pdv {

/// The answer's body, which must be a JSON object whatever the status; anything else is an ApiError.
[[nodiscard]] Json fiscalAnswerObject(const QByteArray &body);

/// The operator's text of a refused re-issue or cancellation: the first of the message keys that the back
/// office filled, else `padrao`. A key holding something other than text is a broken answer (ApiError),
/// not a message.
[[nodiscard]] QString mensagemDaRecusa(const Json &body, const QString &padrao);

} // namespace pdv
