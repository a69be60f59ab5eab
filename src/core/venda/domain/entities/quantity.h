#pragma once

namespace pdv {

/// A quantity as a line keeps and prices it: rounded once to 3 places, halves away from zero, so the
/// quantity shown is the one charged. NaN and infinities fail with "Valor inválido".
[[nodiscard]] double roundQuantity(double quantidade);

} // namespace pdv
