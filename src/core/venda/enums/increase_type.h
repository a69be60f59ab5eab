#pragma once

#include <QString>

namespace pdv {

/// How an increase is measured: a fraction of the base or a fixed amount added.
enum class IncreaseTypeDomain { porcentagem, fixo };

/// "IncreaseTypeDomain.porcentagem" or "IncreaseTypeDomain.fixo".
[[nodiscard]] QString toString(IncreaseTypeDomain tipo);
/// The stored and transmitted text: "porcentagem" or "fixo".
[[nodiscard]] QString enumName(IncreaseTypeDomain tipo);

} // namespace pdv
