#pragma once

#include <QString>

namespace pdv {

/// Money in the Brazilian form with 2 decimals: "1.234,50", or "R$ 1.234,50" with cifrao (one ASCII
/// space after the symbol, so receipts print it in any code page). A minus sign leads: "-R$ 5,00".
/// Rounding to the cent never leaves a "-0,00".
[[nodiscard]] QString formatMoney(double value, bool cifrao = false);

} // namespace pdv
