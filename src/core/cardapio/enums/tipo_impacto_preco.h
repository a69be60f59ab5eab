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
/// What a stored impact does to the price: "nenhum" and "diminui" as named, and any other text an increase,
/// as the sale charges it. Screens and tickets show the sign of what is charged.
[[nodiscard]] TipoImpactoPrecoDomain impactoCobrado(QStringView tipo);

} // namespace pdv
