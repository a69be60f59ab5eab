#pragma once

#include "shared/http/http_client.h"

#include <QString>

#include <optional>

namespace pdv {

/// The charset parameter of a Content-Type value, quotes removed; empty when it names none.
[[nodiscard]] QByteArray declaredCharset(const QByteArray &contentType);

/// The body as text in the charset the answer declares (UTF-8 when it declares none); nothing when that
/// charset is unknown or the bytes are not valid in it.
[[nodiscard]] std::optional<QString> responseText(const HttpResponse &response);

} // namespace pdv
