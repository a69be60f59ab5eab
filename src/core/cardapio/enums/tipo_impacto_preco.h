#pragma once

#include <QString>
#include <QStringView>

namespace pdv {

/// How a launched complement moves its line's price. Complements carry the impact as its name
/// ("nenhum", "aumenta", "diminui").
enum class TipoImpactoPrecoDomain { nenhum, aumenta, diminui };

/// "nenhum", "aumenta" or "diminui".
[[nodiscard]] QString enumName(TipoImpactoPrecoDomain tipo);
/// "TipoImpactoPrecoDomain." followed by the name.
[[nodiscard]] QString toString(TipoImpactoPrecoDomain tipo);

} // namespace pdv
