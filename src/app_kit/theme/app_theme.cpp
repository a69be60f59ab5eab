/*
 * Sorts a width into a size class and builds the app's one table of text styles. The table takes
 * its colours from LightModeTheme, is made on the first call to typography and is shared by the
 * calls after it.
 */
#include "app_kit/theme/app_theme.h"

#include <cmath>

namespace pdv {

DeviceSize getDeviceSize(double width) noexcept {
    // Tested first: a NaN fails both comparisons below and would come out as Tablet.
    if (std::isnan(width)) return DeviceSize::Desktop;
    // The lower bound of each class belongs to it: 478.5 is Mobile, 479 and 990.9 are Tablet, 991
    // is Desktop.
    if (width < 479) return DeviceSize::Mobile;
    if (width >= 991) return DeviceSize::Desktop;
    return DeviceSize::Tablet;
}

QString deviceSizeText(DeviceSize size) {
    switch (size) {
    case DeviceSize::Mobile: return QStringLiteral("DeviceSize.mobile");
    case DeviceSize::Tablet: return QStringLiteral("DeviceSize.tablet");
    case DeviceSize::Desktop: return QStringLiteral("DeviceSize.desktop");
    }
    // Reached only by a value outside the enum.
    return {};
}

namespace {

// A weight of nullopt is stored as unset, not as 400; bodyLarge relies on this.
TextStyle style(const char *family, double size, std::optional<int> weight, QRgb color) {
    TextStyle s;
    s.family = QString::fromLatin1(family);
    s.pixelSize = size;
    s.weight = weight;
    s.color = QColor::fromRgba(color);
    return s;
}

Typography makeTypography() {
    namespace c = LightModeTheme;
    return Typography{
        .displayMedium = style("Exo", 45, 600, c::primaryText),
        .displaySmall = style("Exo", 36, 600, c::primaryText),
        .headlineMedium = style("Exo", 28, 500, c::primaryText),
        .headlineSmall = style("Exo", 20, 500, c::primaryText),
        .titleLarge = style("Nunito", 22, 500, c::primaryText),
        .titleMedium = style("Nunito", 18, 500, c::info),
        .titleSmall = style("Nunito", 16, 500, c::info),
        .labelLarge = style("Nunito", 14, 500, c::secondaryText),
        .labelMedium = style("Nunito", 12, 500, c::secondaryText),
        .labelSmall = style("Nunito", 11, 500, c::secondaryText),
        .bodyLarge = style("Nunito", 16, std::nullopt, c::primaryText),
        .bodyMedium = style("Nunito", 14, 400, c::primaryText),
        .bodySmall = style("Nunito", 12, 400, c::primaryText),
    };
}

} // namespace

const Typography &typography(DeviceSize) {
    // Lives until the program's exit, so callers may hold the reference.
    static const Typography table = makeTypography();
    return table;
}

} // namespace pdv
