#pragma once

#include <QString>
#include <QStringView>

namespace pdv {

/// How a fee is charged: a fraction of the taxable lines, a fixed amount, or a kind this terminal does
/// not know (charged as nothing, so totals stay defined).
enum class TipoTaxa { percentual, fixo, unknown };

/// "TipoTaxa.percentual", "TipoTaxa.fixo" or "TipoTaxa.unknown".
[[nodiscard]] QString toString(TipoTaxa tipo);
/// The stored and transmitted text: "percentual", "fixo" or "unknown".
[[nodiscard]] QString enumName(TipoTaxa tipo);
/// "percentual" and "fixo", compared exactly, give their kinds; any other text, the empty one too,
/// gives unknown.
[[nodiscard]] TipoTaxa tipoTaxaFromName(QStringView name);

} // namespace pdv
