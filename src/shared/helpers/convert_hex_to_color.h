#pragma once

#include <QString>
#include <QtGlobal>

namespace pdv {

/// A colour as 0xAARRGGBB, from stored hex text: every "#" dropped, six digits taken as opaque
/// ("#1E88E5" -> 0xFF1E88E5), eight as alpha first ("801E88E5" -> 0x801E88E5). Text that is not
/// hexadecimal throws ValueNotSupported. Plain bits rather than QColor, so domain code can call it.
[[nodiscard]] quint32 convertHexToColor(const QString &hex);

} // namespace pdv
