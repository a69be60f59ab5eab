#pragma once

#include <QString>

namespace pdv {

/// The text without its accents: decomposed, the combining marks dropped ("Açaí" gives "Acai"), then
/// composed again. Letters without a decomposition ("ø", "ß") stay as they are.
[[nodiscard]] QString removeDiacritics(const QString &text);

} // namespace pdv
