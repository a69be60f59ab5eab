#pragma once

#include <QString>

namespace pdv {

/// Money in the Brazilian form with 2 decimals: "1.234,50", or "R$ 1.234,50" with cifrao (one ASCII
/// space after the symbol, so receipts print it in any code page). A minus sign leads: "-R$ 5,00".
/// Rounding to the cent never leaves a "-0,00".
[[nodiscard]] QString formatMoney(double value, bool cifrao = false);

/// The same with its sign always written, for amounts that add to or take from a total: "+100,00",
/// "-250,00". An amount of zero cents has none: "0,00", never "-0,00" nor "+0,00".
[[nodiscard]] QString formatMoneySigned(double value, bool cifrao = false);

/// Whether the value is zero once rounded to the cent (what formatMoney writes as "0,00").
[[nodiscard]] bool isZeroCents(double value);

} // namespace pdv
