/*
 * Holds the app's look in three layers: the width classes, the colour constants with the table of
 * text styles, and a QML singleton over both. A read of a Theme property runs a static getter,
 * which converts a constant from LightModeTheme or copies an entry of the table behind
 * typography(). The singleton keeps no state of its own, so C++ and QML see the same values. A new
 * colour needs a constant, a property and a getter; a new style needs a member, its entry in
 * makeTypography, and a property and getter for the style, with a Family and an IsCustom property
 * beside it.
 */
#pragma once

#include "app_kit/theme/text_style.h"

#include <QColor>
#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

/// The width classes of the screen. All three pick the same text styles today.
namespace DeviceSizes {
// Gives the namespace a meta-object, without which Q_ENUM_NS below would have nowhere to register
// the enum.
Q_NAMESPACE
QML_NAMED_ELEMENT(DeviceSize)
enum Value { Mobile, Tablet, Desktop };
// Makes the values readable in QML as DeviceSize.Mobile and so on; QML needs the capital first
// letter. C++ writes the same through the alias below, which names the enum and not the namespace.
Q_ENUM_NS(Value)
} // namespace DeviceSizes
using DeviceSize = DeviceSizes::Value;

/// Below 479 logical pixels mobile, from 991 desktop, tablet between; a width that is no number is desktop.
[[nodiscard]] DeviceSize getDeviceSize(double width) noexcept;
/// "DeviceSize.mobile", "DeviceSize.tablet", "DeviceSize.desktop".
[[nodiscard]] QString deviceSizeText(DeviceSize size);

/// The app's one palette, a light one. `accent2` and `error` are the same red.
namespace LightModeTheme {
// The constants are laid out as 0xAARRGGBB: here alpha FF is opaque, red is 0, green 0x33 (51) and
// blue 0x66 (102). A value written without its alpha byte would be fully transparent once it went
// through fromRgba.
inline constexpr QRgb primary = 0xFF003366;
inline constexpr QRgb secondary = 0xFF530CA3;
inline constexpr QRgb tertiary = 0xFF006699;
inline constexpr QRgb alternate = 0xFF8338EC;
// The colour of the display, headline and body styles and of titleLarge, so a change here reaches
// most of the text table.
inline constexpr QRgb primaryText = 0xFF171A1C;
// The colour of the three label styles.
inline constexpr QRgb secondaryText = 0xFF57636C;
inline constexpr QRgb primaryBackground = 0xFFEEEEF5;
inline constexpr QRgb secondaryBackground = 0xFF91B4C6;
inline constexpr QRgb accent1 = 0xFFB4DD2B;
// A constant separate from error: changing one leaves the other as it is, and the two reds would
// part.
inline constexpr QRgb accent2 = 0xFFC34848;
inline constexpr QRgb accent3 = 0xFF61BBE8;
inline constexpr QRgb accent4 = 0xFF057CB8;
inline constexpr QRgb success = 0xFF14AE5C;
inline constexpr QRgb warning = 0xFFDBA02F;
inline constexpr QRgb error = 0xFFC34848;
// Opaque white, and also the text colour of titleMedium and titleSmall: changing it recolours
// those two styles as well.
inline constexpr QRgb info = 0xFFFFFFFF;
// The one colour here that is not opaque: alpha 0x56 is 86 of 255, about 34 %, over the same red,
// green and blue as secondaryBackground. What shows on screen therefore depends on what lies
// beneath it.
inline constexpr QRgb customColor1 = 0x5691B4C6;
inline constexpr QRgb customColor2 = 0xFFDAE5EE;
inline constexpr QRgb subText = 0xFF6D6E74;
} // namespace LightModeTheme

/// The thirteen named styles of the screens.
struct Typography {
    // makeTypography fills the struct with designated initialisers, which must name the members in
    // the order declared here, so a member moved in this list has to move there too. These four
    // are set in Exo at 45, 36, 28 and 20 pixels.
    TextStyle displayMedium, displaySmall, headlineMedium, headlineSmall;
    // Only titleLarge is dark; titleMedium and titleSmall are white, so they need a dark ground or
    // a colour set by the screen.
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle labelLarge, labelMedium, labelSmall;
    // bodyLarge alone carries no weight; the other two have 400. Code that reads the weight has to
    // cope with its absence.
    TextStyle bodyLarge, bodyMedium, bodySmall;
};

/// The styles for a width class; every class answers the same table.
[[nodiscard]] const Typography &typography(DeviceSize size);

/// The bundled family that stands in for "GeneralSans" until its files are bundled.
inline constexpr const char *kGeneralSansFamily = "Inter";

/// The theme as QML reads it: `Theme.primary`, `Theme.titleSmall`, `Theme.titleSmallFamily`.
class AppTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor alternate READ alternate CONSTANT)
    Q_PROPERTY(QColor primaryText READ primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor primaryBackground READ primaryBackground CONSTANT)
    Q_PROPERTY(QColor secondaryBackground READ secondaryBackground CONSTANT)
    Q_PROPERTY(QColor accent1 READ accent1 CONSTANT)
    Q_PROPERTY(QColor accent2 READ accent2 CONSTANT)
    Q_PROPERTY(QColor accent3 READ accent3 CONSTANT)
    Q_PROPERTY(QColor accent4 READ accent4 CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor info READ info CONSTANT)
    Q_PROPERTY(QColor customColor1 READ customColor1 CONSTANT)
    Q_PROPERTY(QColor customColor2 READ customColor2 CONSTANT)
    Q_PROPERTY(QColor subText READ subText CONSTANT)

    Q_PROPERTY(pdv::TextStyle displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(pdv::TextStyle displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(pdv::TextStyle headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(pdv::TextStyle headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(pdv::TextStyle titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(pdv::TextStyle titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(pdv::TextStyle titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(pdv::TextStyle labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(pdv::TextStyle labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(pdv::TextStyle labelSmall READ labelSmall CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodySmall READ bodySmall CONSTANT)

    Q_PROPERTY(QString displayMediumFamily READ displayMediumFamily CONSTANT)
    Q_PROPERTY(QString displaySmallFamily READ displaySmallFamily CONSTANT)
    Q_PROPERTY(QString headlineMediumFamily READ headlineMediumFamily CONSTANT)
    Q_PROPERTY(QString headlineSmallFamily READ headlineSmallFamily CONSTANT)
    Q_PROPERTY(QString titleLargeFamily READ titleLargeFamily CONSTANT)
    Q_PROPERTY(QString titleMediumFamily READ titleMediumFamily CONSTANT)
    Q_PROPERTY(QString titleSmallFamily READ titleSmallFamily CONSTANT)
    Q_PROPERTY(QString labelLargeFamily READ labelLargeFamily CONSTANT)
    Q_PROPERTY(QString labelMediumFamily READ labelMediumFamily CONSTANT)
    Q_PROPERTY(QString labelSmallFamily READ labelSmallFamily CONSTANT)
    Q_PROPERTY(QString bodyLargeFamily READ bodyLargeFamily CONSTANT)
    Q_PROPERTY(QString bodyMediumFamily READ bodyMediumFamily CONSTANT)
    Q_PROPERTY(QString bodySmallFamily READ bodySmallFamily CONSTANT)

    // No style is a custom font; the members exist because screens ask.
    Q_PROPERTY(bool displayMediumIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool displaySmallIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool headlineMediumIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool headlineSmallIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool titleLargeIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool titleMediumIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool titleSmallIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool labelLargeIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool labelMediumIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool labelSmallIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool bodyLargeIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool bodyMediumIsCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool bodySmallIsCustom READ isCustom CONSTANT)

    Q_PROPERTY(QString generalSansFamily READ generalSansFamily CONSTANT)
public:
    using QObject::QObject;

    // The colour getters go through fromRgba because it keeps the alpha byte, which the QColor
    // constructor taking a QRgb ignores. Their properties are CONSTANT and have no change signal,
    // so a binding would not notice a colour that changed while the app runs.
    static QColor primary() { return QColor::fromRgba(LightModeTheme::primary); }
    static QColor secondary() { return QColor::fromRgba(LightModeTheme::secondary); }
    static QColor tertiary() { return QColor::fromRgba(LightModeTheme::tertiary); }
    static QColor alternate() { return QColor::fromRgba(LightModeTheme::alternate); }
    static QColor primaryText() { return QColor::fromRgba(LightModeTheme::primaryText); }
    static QColor secondaryText() { return QColor::fromRgba(LightModeTheme::secondaryText); }
    static QColor primaryBackground() { return QColor::fromRgba(LightModeTheme::primaryBackground); }
    static QColor secondaryBackground() { return QColor::fromRgba(LightModeTheme::secondaryBackground); }
    static QColor accent1() { return QColor::fromRgba(LightModeTheme::accent1); }
    static QColor accent2() { return QColor::fromRgba(LightModeTheme::accent2); }
    static QColor accent3() { return QColor::fromRgba(LightModeTheme::accent3); }
    static QColor accent4() { return QColor::fromRgba(LightModeTheme::accent4); }
    static QColor success() { return QColor::fromRgba(LightModeTheme::success); }
    static QColor warning() { return QColor::fromRgba(LightModeTheme::warning); }
    static QColor error() { return QColor::fromRgba(LightModeTheme::error); }
    static QColor info() { return QColor::fromRgba(LightModeTheme::info); }
    // Here fromRgba matters: it keeps the alpha of 86, where the plain constructor would give a
    // solid colour equal to secondaryBackground.
    static QColor customColor1() { return QColor::fromRgba(LightModeTheme::customColor1); }
    static QColor customColor2() { return QColor::fromRgba(LightModeTheme::customColor2); }
    static QColor subText() { return QColor::fromRgba(LightModeTheme::subText); }

    // Each style getter returns a copy of its entry in the shared table, so a caller that alters
    // the result changes nothing for the others.
    static TextStyle displayMedium() { return styles().displayMedium; }
    static TextStyle displaySmall() { return styles().displaySmall; }
    static TextStyle headlineMedium() { return styles().headlineMedium; }
    static TextStyle headlineSmall() { return styles().headlineSmall; }
    static TextStyle titleLarge() { return styles().titleLarge; }
    static TextStyle titleMedium() { return styles().titleMedium; }
    static TextStyle titleSmall() { return styles().titleSmall; }
    static TextStyle labelLarge() { return styles().labelLarge; }
    static TextStyle labelMedium() { return styles().labelMedium; }
    static TextStyle labelSmall() { return styles().labelSmall; }
    static TextStyle bodyLarge() { return styles().bodyLarge; }
    static TextStyle bodyMedium() { return styles().bodyMedium; }
    static TextStyle bodySmall() { return styles().bodySmall; }

    // The family getters go through the style getter of the same name, so a family changed in
    // makeTypography shows up here with no further edit. They give QML a plain string in place of
    // the style's own family field.
    static QString displayMediumFamily() { return displayMedium().familyOrEmpty(); }
    static QString displaySmallFamily() { return displaySmall().familyOrEmpty(); }
    static QString headlineMediumFamily() { return headlineMedium().familyOrEmpty(); }
    static QString headlineSmallFamily() { return headlineSmall().familyOrEmpty(); }
    static QString titleLargeFamily() { return titleLarge().familyOrEmpty(); }
    static QString titleMediumFamily() { return titleMedium().familyOrEmpty(); }
    static QString titleSmallFamily() { return titleSmall().familyOrEmpty(); }
    static QString labelLargeFamily() { return labelLarge().familyOrEmpty(); }
    static QString labelMediumFamily() { return labelMedium().familyOrEmpty(); }
    static QString labelSmallFamily() { return labelSmall().familyOrEmpty(); }
    static QString bodyLargeFamily() { return bodyLarge().familyOrEmpty(); }
    static QString bodyMediumFamily() { return bodyMedium().familyOrEmpty(); }
    static QString bodySmallFamily() { return bodySmall().familyOrEmpty(); }
    // Backs all thirteen IsCustom properties at once; a single style can answer true only if its
    // property gets a getter of its own.
    static bool isCustom() { return false; }

    // Decoded as Latin-1, so the constant has to stay within that character set.
    static QString generalSansFamily() { return QString::fromLatin1(kGeneralSansFamily); }

    // Applies the same thresholds as C++ code: 478 gives Mobile, 800 Tablet and 1280 Desktop. The
    // result is not stored, so a binding follows a resize only when it passes in a width property
    // that notifies.
    Q_INVOKABLE static pdv::DeviceSizes::Value deviceSizeFor(qreal width) { return getDeviceSize(width); }

private:
    // Every width class answers the same table, so the theme reads the mobile one.
    static const Typography &styles() { return typography(DeviceSize::Mobile); }
};

} // namespace pdv
