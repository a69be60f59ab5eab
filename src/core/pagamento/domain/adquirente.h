#pragma once

#include <QString>

namespace pdv {

/// The card acquirer whose terminal application took a TEF payment.
enum class Adquirente { Stone, PagSeguro, Cielo };

/// The stored text: "stone", "pagseguro" or "cielo".
[[nodiscard]] QString codigo(Adquirente adquirente);

} // namespace pdv
