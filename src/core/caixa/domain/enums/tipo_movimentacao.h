#pragma once

#include <QString>

namespace pdv {

/// A withdrawal takes cash out of the drawer, a reinforcement puts it in.
enum class TipoMovimentacao { sangria, suprimento };

[[nodiscard]] QString enumName(TipoMovimentacao tipo);
/// "TipoMovimentacao.sangria".
[[nodiscard]] QString toString(TipoMovimentacao tipo);

} // namespace pdv
