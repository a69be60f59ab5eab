/*
 * Gives QML a glyph for every icon name, falling back to "food-fork-drink".
 */
#include "ui/icons/icon_map_qml.h"

#include "shared/helpers/icon_map.h"

namespace pdv {

QString IconMap::glyphName(const QString &iconName) {
    return iconGlyphName(iconName).value_or(QStringLiteral("food-fork-drink"));
}

} // namespace pdv
