/*
 * Turns a text style whose fields may each be unset into a QFont, and derives new styles from a
 * base style plus overrides. QML hands over a loose map, which is first read into a typed
 * TextStyleOverride and then goes through the same merge that C++ callers use. Nothing is shared
 * between calls: each merge returns a new TextStyle and leaves the base untouched. Map entries
 * that cannot be used are logged and leave their field unset, so the merge treats them as not
 * given.
 */
#include "app_kit/theme/text_style.h"

#include "shared/log/log_service.h"

namespace pdv {

// Colour and line height have no place in a QFont, so whoever draws the text must take them from
// the style itself.
QFont TextStyle::font() const {
    QFont f;
    if (family) f.setFamilies({*family});
    // QFont needs a pixel size above zero, and a whole one: 13.6 becomes 14, and 0.3 rounds to 0
    // and is raised to 1.
    f.setPixelSize(qMax(1, qRound(pixelSizeOrDefault())));
    f.setWeight(QFont::Weight(weightOrRegular()));
    f.setItalic(isItalic());
    if (letterSpacing) f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    // The decoration is a single value, so at most one of the three flags below ends up set.
    const TextDecoration d = decoration.value_or(TextDecoration::None);
    f.setUnderline(d == TextDecoration::Underline);
    f.setOverline(d == TextDecoration::Overline);
    f.setStrikeOut(d == TextDecoration::LineThrough);
    return f;
}

TextStyle TextStyleHelper::override(const TextStyle &base, const TextStyleOverride &args) {
    std::optional<TextStyle> font = args.font;
    // The bundled style replaces any `font` argument. It carries no decoration or line height, so
    // those of the base are not taken over on this path.
    if (args.useGoogleFonts) {
        TextStyle bundled;
        bundled.family = args.fontFamily ? args.fontFamily : base.family;
        bundled.weight = args.fontWeight ? args.fontWeight : base.weight;
        bundled.italic = args.italic ? args.italic : base.italic;
        font = bundled;
    }
    // Without a replacement font the base is the starting point: a base of size 14 and weight 400
    // with fontSize 18 gives size 18, still weight 400.
    if (!font) {
        TextStyle out = base;
        if (args.fontFamily) out.family = args.fontFamily;
        if (args.color) out.color = args.color;
        if (args.fontSize) out.pixelSize = args.fontSize;
        if (args.letterSpacing) out.letterSpacing = args.letterSpacing;
        if (args.fontWeight) out.weight = args.fontWeight;
        if (args.italic) out.italic = args.italic;
        if (args.decoration) out.decoration = args.decoration;
        if (args.lineHeight) out.lineHeight = args.lineHeight;
        return out;
    }
    // From the replacement font only family, decoration and line height can survive; the other
    // fields come from the argument or else the base. A font of weight 700 over a base of 400
    // gives 400 unless fontWeight is set.
    TextStyle out = *font;
    out.color = args.color ? args.color : base.color;
    out.pixelSize = args.fontSize ? args.fontSize : base.pixelSize;
    out.letterSpacing = args.letterSpacing ? args.letterSpacing : base.letterSpacing;
    out.weight = args.fontWeight ? args.fontWeight : base.weight;
    out.italic = args.italic ? args.italic : base.italic;
    if (args.decoration) out.decoration = args.decoration;
    if (args.lineHeight) out.lineHeight = args.lineHeight;
    return out;
}

TextStyle TextStyleHelper::override(const TextStyle &base, const QVariantMap &args) const {
    // The TextStyleOverride argument selects the static overload, so this does not call itself.
    return override(base, overrideFromMap(args));
}

namespace {

void ignored(const QString &key, const QVariant &value) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside the key is not
    // replaced.
    LogService::w(QStringLiteral("(THEME): argumento de estilo ignorado: %1 = %2").arg(key, value.toString()));
}

std::optional<double> number(const QString &key, const QVariant &value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !value.canConvert<double>() || value.typeId() == QMetaType::QString) {
        ignored(key, value);
        return std::nullopt;
    }
    return d;
}

} // namespace

TextStyleOverride TextStyleHelper::overrideFromMap(const QVariantMap &args) {
    TextStyleOverride o;
    // Each key writes a field of its own, so the order of the map does not matter.
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        const QString &key = it.key();
        const QVariant &v = it.value();
        if (key == QLatin1String("font") && v.metaType() == QMetaType::fromType<TextStyle>()) {
            o.font = v.value<TextStyle>();
        } else if (key == QLatin1String("fontFamily") && v.typeId() == QMetaType::QString) {
            o.fontFamily = v.toString();
        } else if (key == QLatin1String("color") && QColor(v.value<QColor>()).isValid()) {
            o.color = v.value<QColor>();
        } else if (key == QLatin1String("fontSize")) {
            o.fontSize = number(key, v);
        } else if (key == QLatin1String("fontWeight")) {
            // The fraction is cut off, not rounded: 450.7 becomes 450.
            if (const auto w = number(key, v)) o.fontWeight = int(*w);
        } else if (key == QLatin1String("letterSpacing")) {
            o.letterSpacing = number(key, v);
        } else if (key == QLatin1String("lineHeight")) {
            o.lineHeight = number(key, v);
        } else if (key == QLatin1String("useGoogleFonts") && v.typeId() == QMetaType::Bool) {
            o.useGoogleFonts = v.toBool();
        } else if (key == QLatin1String("fontStyle")
                   && (v.toString() == QLatin1String("italic") || v.toString() == QLatin1String("normal"))) {
            o.italic = v.toString() == QLatin1String("italic");
        } else if (key == QLatin1String("decoration")) {
            const QString d = v.toString();
            if (d == QLatin1String("none")) o.decoration = TextDecoration::None;
            else if (d == QLatin1String("underline")) o.decoration = TextDecoration::Underline;
            else if (d == QLatin1String("overline")) o.decoration = TextDecoration::Overline;
            else if (d == QLatin1String("lineThrough")) o.decoration = TextDecoration::LineThrough;
            else ignored(key, v);
        } else {
            // Known keys land here too when their value fails the test in their own branch, such
            // as useGoogleFonts given as text.
            ignored(key, v);
        }
    }
    return o;
}

} // namespace pdv
