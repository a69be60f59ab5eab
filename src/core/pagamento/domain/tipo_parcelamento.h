#pragma once

#include <QString>

namespace pdv {

/// Who bears the interest of an instalment payment: the customer or the seller.
enum class TipoParcelamento { JurosCliente, JurosVendedor };

/// "jurosCliente" or "jurosVendedor".
[[nodiscard]] QString storedText(TipoParcelamento tipo);

} // namespace pdv
