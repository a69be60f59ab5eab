/*
 * Builds the fixed text styles from a few local helpers. Each public style goes through exo2 or
 * sans, which choose the family and hand size, weight and colour to make. Nothing is cached, so a
 * caller gets its own value and changing it affects no other text.
 */
#include "ui/theme/tovra_typography.h"

#include "app_kit/theme/app_theme.h"

namespace pdv {

namespace {

TextStyle make(const QString &family, double size, int weight, std::optional<QRgb> color) {
    TextStyle s;
    s.family = family;
    s.pixelSize = size;
    s.weight = weight;
    // fromRgba keeps the alpha byte, which the see-through styles rely on; QColor's plain QRgb
    // constructor would make them opaque. With no colour given, the field keeps TextStyle's
    // default.
    if (color) s.color = QColor::fromRgba(*color);
    return s;
}

TextStyle exo2(double size, int weight, std::optional<QRgb> color) {
    return make(QStringLiteral("Exo 2"), size, weight, color);
}

// Qt 6.4 has no API for the "wght" axis: the static files of the stand-in carry each weight.
TextStyle sans(int weight, QRgb color) {
    return make(QString::fromLatin1(kGeneralSansFamily), 14, weight, color);
}

constexpr QRgb kBlack = 0xFF171A1C;
// The same RGB as kBlack with alpha 0x70, that is 112 of 255 or about 44% opaque.
constexpr QRgb kBlackTransparent = 0x70171A1C;
constexpr QRgb kWhite = 0xFFFFFFFF;

} // namespace

TextStyle TovraTypography::titlePrimary() { return exo2(24, 700, 0xFF530CA3); }
TextStyle TovraTypography::titlePrimaryMedium() { return exo2(20, 700, 0xFF530CA3); }
TextStyle TovraTypography::titleAccent() { return exo2(24, 700, 0xFFADDE0B); }
TextStyle TovraTypography::subtitle() { return exo2(16, 600, kBlack); }
TextStyle TovraTypography::bodyBoldBlackExo() { return exo2(16, 600, kBlack); }
TextStyle TovraTypography::bodyRegularBlackExo() { return exo2(14, 500, kBlack); }
TextStyle TovraTypography::bodyRegularBlackTransparentExo() { return exo2(14, 500, kBlackTransparent); }
TextStyle TovraTypography::bodyBoldBlackTransparentExo() { return exo2(16, 600, kBlackTransparent); }
// nullopt rather than a colour, so make leaves the colour field untouched.
TextStyle TovraTypography::baseButtonText() { return exo2(18, 700, std::nullopt); }

TextStyle TovraTypography::sansRegularBlack() { return sans(500, kBlack); }
TextStyle TovraTypography::sansBoldBlack() { return sans(700, kBlack); }
TextStyle TovraTypography::sansRegularBlackTransparent() { return sans(500, kBlackTransparent); }
TextStyle TovraTypography::sansBoldBlackTransparent() { return sans(700, kBlackTransparent); }
TextStyle TovraTypography::sansBoldWhite() { return sans(700, kWhite); }
TextStyle TovraTypography::sansLightWhite() { return sans(400, kWhite); }

} // namespace pdv
