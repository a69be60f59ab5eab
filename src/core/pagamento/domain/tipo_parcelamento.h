#pragma once

#include <QString>

namespace pdv {

/// Who bears the interest of an instalment payment: the customer or the seller.
enum class TipoParcelamento { JurosCliente, JurosVendedor };

/// "jurosCliente" or "jurosVendedor".
[[nodiscard]] QString storedText(TipoParcelamento tipo);
/// "jurosVendedor" is the seller; every other text, the empty one included, the customer.
[[nodiscard]] TipoParcelamento tipoParcelamentoFromText(const QString &text);

} // namespace pdv
