#pragma once

#include <QString>

namespace pdv {

/// The kind of device the program runs on; the text of each value is its name, sent as the "Platform"
/// header.
enum class PlataformOptions { Stone, PagSeguro, Cielo, Windows, Unkown };

/// "Stone", "PagSeguro", "Cielo", "Windows" or "Unkown".
[[nodiscard]] QString plataformText(PlataformOptions plataform);
/// "PlataformOptions." followed by the name.
[[nodiscard]] QString toString(PlataformOptions plataform);

} // namespace pdv
