#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

enum class TextDecoration { None, Underline, Overline, LineThrough };

/// A named text style: only what is set is applied, so a style without colour keeps the colour of the
/// control that shows it, and a style without weight keeps the family's regular weight.
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QString family READ familyOrEmpty CONSTANT)
    Q_PROPERTY(qreal pixelSize READ pixelSizeOrDefault CONSTANT)
    Q_PROPERTY(int weight READ weightOrRegular CONSTANT)
    Q_PROPERTY(bool hasColor READ hasColor CONSTANT)
    Q_PROPERTY(QColor color READ colorOrInvalid CONSTANT)
    Q_PROPERTY(qreal letterSpacing READ letterSpacingOrZero CONSTANT)
    Q_PROPERTY(bool italic READ isItalic CONSTANT)
    Q_PROPERTY(bool hasLineHeight READ hasLineHeight CONSTANT)
    /// The line box in pixels (line height times size), as Text.FixedHeight takes it.
    Q_PROPERTY(qreal lineHeightPixels READ lineHeightPixels CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)
public:
    // The size a style without one is drawn at; a bare bundled-font style carries none.
    static constexpr double kDefaultPixelSize = 14.0;

    std::optional<QString> family;
    std::optional<double> pixelSize;
    std::optional<int> weight;   // 100..900, as CSS and QFont::Weight count
    std::optional<QColor> color;
    std::optional<double> letterSpacing;
    std::optional<bool> italic;
    std::optional<TextDecoration> decoration;
    std::optional<double> lineHeight;   // a multiple of the size

    [[nodiscard]] QString familyOrEmpty() const { return family.value_or(QString()); }
    [[nodiscard]] qreal pixelSizeOrDefault() const { return pixelSize.value_or(kDefaultPixelSize); }
    [[nodiscard]] int weightOrRegular() const { return weight.value_or(QFont::Normal); }
    [[nodiscard]] bool hasColor() const { return color.has_value(); }
    [[nodiscard]] QColor colorOrInvalid() const { return color.value_or(QColor()); }
    [[nodiscard]] qreal letterSpacingOrZero() const { return letterSpacing.value_or(0.0); }
    [[nodiscard]] bool isItalic() const { return italic.value_or(false); }
    [[nodiscard]] bool hasLineHeight() const { return lineHeight.has_value(); }
    [[nodiscard]] qreal lineHeightPixels() const { return lineHeight.value_or(0.0) * pixelSizeOrDefault(); }
    [[nodiscard]] QFont font() const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

/// The optional arguments of TextStyleHelper::override; an argument left empty keeps the base's value.
struct TextStyleOverride {
    std::optional<TextStyle> font;
    std::optional<QString> fontFamily;
    std::optional<QColor> color;
    std::optional<double> fontSize;
    std::optional<int> fontWeight;
    std::optional<bool> italic;
    std::optional<double> letterSpacing;
    bool useGoogleFonts = false;
    std::optional<TextDecoration> decoration;
    std::optional<double> lineHeight;
};

/// How every screen derives a text style from a theme style. In QML: TextStyleHelper.override(style, {...}).
class TextStyleHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// With useGoogleFonts the font becomes the bundled family `fontFamily` (fonts are never downloaded).
    [[nodiscard]] static TextStyle override(const TextStyle &base, const TextStyleOverride &args);

    /// Keys: font, fontFamily, color, fontSize, fontWeight, fontStyle ("italic" or "normal"), letterSpacing,
    /// useGoogleFonts, decoration ("none", "underline", "overline", "lineThrough"), lineHeight.
    Q_INVOKABLE pdv::TextStyle override(const pdv::TextStyle &base, const QVariantMap &args) const;

    /// Reads the QML argument map; an unknown key or a value of the wrong kind is logged and ignored.
    [[nodiscard]] static TextStyleOverride overrideFromMap(const QVariantMap &args);
};

} // namespace pdv
