#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace pdv {

/// An icon name stored on a product group, and the Material Design Icons glyph it shows.
struct IconMapEntry {
    QStringView name;   // lower camel case: "foodDrumstick"
    QStringView glyph;  // the glyph's name in the icon set: "food-drumstick"
};

/// The 119 icon names a product group can carry, in their fixed order.
[[nodiscard]] std::span<const IconMapEntry> iconMap() noexcept;

/// The glyph of an icon name, or nothing for a name outside the map (the icon control picks a default).
[[nodiscard]] std::optional<QString> iconGlyphName(QStringView name);

} // namespace pdv
