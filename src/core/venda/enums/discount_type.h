#pragma once

#include <QString>

namespace pdv {

/// How a discount is measured: a fraction of the base or a fixed amount.
enum class DiscountTypeDomain { porcentagem, fixo };

/// "DiscountTypeDomain.porcentagem" or "DiscountTypeDomain.fixo".
[[nodiscard]] QString toString(DiscountTypeDomain tipo);
/// The stored and transmitted text: "porcentagem" or "fixo".
[[nodiscard]] QString enumName(DiscountTypeDomain tipo);

} // namespace pdv
