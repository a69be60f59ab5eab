/*
 * Turns CSS colour text into a 32-bit ARGB value and back. Reading picks one of three paths by the
 * shape of the trimmed text: a leading "#" goes to the hex reader, a parenthesis to the functional
 * notations, and the rest to a binary search in a sorted name table. Text that fits none of them
 * gives nothing, without a log line or an exception. Writing yields the hex form, which the reader
 * takes back to the same value. Apart from constant tables there is no shared state.
 */
#include "backend/schema/util/argb_color.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <string_view>

namespace pdv {

namespace {

// The rgb value is 0xRRGGBB without alpha; colorFromCssString adds the alpha byte after the
// lookup.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The CSS colour keywords, sorted by name for the binary search below.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
    {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
    {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1}, {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff}, {"gold", 0xffd700},
    {"goldenrod", 0xdaa520}, {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xadff2f},
    {"grey", 0x808080}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080}, {"oldlace", 0xfdf5e6},
    {"olive", 0x808000}, {"olivedrab", 0x6b8e23}, {"orange", 0xffa500}, {"orangered", 0xff4500},
    {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9}, {"peru", 0xcd853f},
    {"pink", 0xffc0cb}, {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6}, {"purple", 0x800080},
    {"rebeccapurple", 0x663399}, {"red", 0xff0000}, {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072}, {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee}, {"sienna", 0xa0522d}, {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd}, {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4}, {"tan", 0xd2b48c}, {"teal", 0x008080},
    {"thistle", 0xd8bfd8}, {"tomato", 0xff6347}, {"transparent", 0x000000}, {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee}, {"wheat", 0xf5deb3}, {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
};

// Gives 0 to 15 for a hex digit of either case and -1 for other characters, which fromHex takes as
// a failure.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Takes the digits after the "#". The length alone decides the layout, so 0, 1, 2, 5 or 7 digits
// give nothing even when each digit is valid.
std::optional<ArgbColor> fromHex(QStringView hex) {
    int digits[8] = {};
    for (qsizetype i = 0; i < hex.size(); ++i) {
        // Must come before the store below, since digits has room for eight entries and the text
        // may be longer.
        if (i >= 8) return std::nullopt;
        digits[i] = hexDigit(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    const auto pair = [&](int i) { return digits[i] * 16 + digits[i + 1]; };
    // A single digit stands for itself doubled, and d * 16 + d is d * 17: "a" gives 170, which is
    // 0xaa.
    const auto twice = [&](int i) { return digits[i] * 17; };
    switch (hex.size()) {
    case 3: return ArgbColor::fromArgb(255, twice(0), twice(1), twice(2));
    // CSS puts alpha last while fromArgb takes it first: "#0368" becomes alpha 0x88, red 0x00,
    // green 0x33, blue 0x66.
    case 4: return ArgbColor::fromArgb(twice(3), twice(0), twice(1), twice(2));
    case 6: return ArgbColor::fromArgb(255, pair(0), pair(2), pair(4));
    case 8: return ArgbColor::fromArgb(pair(6), pair(0), pair(2), pair(4));
    default: return std::nullopt;
    }
}

// One number of a functional notation, with or without "%"; nothing when it is not a number.
struct Component {
    double value;
    bool percent;
};

std::optional<Component> component(QStringView text) {
    text = text.trimmed();
    bool percent = false;
    if (text.endsWith(u'%')) {
        percent = true;
        text.chop(1);
    } else if (text.endsWith(u"deg")) {
        // Degrees are the unit of a plain hue, so the suffix is dropped without conversion. Other
        // units keep their letters and fail the character check below.
        text.chop(3);
    }
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text) {
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'+') return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);   // QStringView::toDouble is locale independent ("C")
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return Component{value, percent};
}

// Maps a number or a percentage to 0..255, clamping before rounding: 50% is 127.5 and gives 128,
// 300 gives 255, -5 gives 0.
int channel(Component c) {
    const double v = c.percent ? c.value * 255.0 / 100.0 : c.value;
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

// Alpha runs from 0 to 1 when written without "%", unlike the colour channels, so 0.5 and 50% both
// give 128.
int alphaChannel(Component c) {
    const double v = c.percent ? c.value / 100.0 : c.value;
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The arguments of "name(...)": separated by commas, or by blanks with an optional "/ alpha".
std::optional<QList<Component>> arguments(QStringView inner) {
    QList<QStringView> parts;
    // One comma selects the comma form for the whole list. Empty parts are kept there, so "1,,3"
    // fails in component(), while repeated blanks in the other form are skipped.
    if (inner.contains(u',')) {
        for (const QStringView part : inner.split(u',')) parts.append(part);
    } else {
        const qsizetype slash = inner.indexOf(u'/');
        const QStringView channels = slash < 0 ? inner : inner.left(slash);
        for (const QStringView part : channels.split(u' ', Qt::SkipEmptyParts)) parts.append(part);
        if (slash >= 0) parts.append(inner.mid(slash + 1));
    }
    QList<Component> out;
    for (const QStringView part : parts) {
        const auto c = component(part);
        if (!c) return std::nullopt;
        out.append(*c);
    }
    return out;
}

// One channel of the HSL conversion: over a full turn of t it climbs from p to q in the first
// sixth, stays at q until one half, falls back to p by two thirds and rests there. A single wrap
// is enough because callers shift a hue in [0, 1) by at most a third.
double hueToRgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 1.0 / 2) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Expects a lower-case name already limited to rgb, rgba, hsl and hsla; whatever is not rgb or
// rgba is computed as hsl. The "a" in the name has no effect: the number of arguments decides
// whether there is an alpha.
std::optional<ArgbColor> fromFunction(QStringView name, QStringView inner) {
    const auto args = arguments(inner);
    if (!args || args->size() < 3 || args->size() > 4) return std::nullopt;
    const int alpha = args->size() == 4 ? alphaChannel(args->at(3)) : 255;
    if (name == u"rgb" || name == u"rgba") {
        return ArgbColor::fromArgb(alpha, channel(args->at(0)), channel(args->at(1)), channel(args->at(2)));
    }
    // hsl: hue in degrees, saturation and lightness in percent.
    const double h = std::fmod(std::fmod(args->at(0).value, 360.0) + 360.0, 360.0) / 360.0;
    // The hue above passes through fmod twice because fmod keeps the sign: -120 becomes 240, and
    // 360 becomes 0. Saturation and lightness are divided by 100 with or without a "%".
    const double s = std::clamp(args->at(1).value / 100.0, 0.0, 1.0);
    const double l = std::clamp(args->at(2).value / 100.0, 0.0, 1.0);
    double r = l, g = l, b = l;
    if (s > 0) {
        // q is the highest and p the lowest channel level, with the lightness midway. For hsl(120,
        // 100%, 50%) q is 1 and p is 0, so green reads q, red and blue read p, and the result is
        // 0, 255, 0.
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = hueToRgb(p, q, h + 1.0 / 3);
        g = hueToRgb(p, q, h);
        b = hueToRgb(p, q, h - 1.0 / 3);
    }
    return ArgbColor::fromArgb(alpha, int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

} // namespace

std::optional<ArgbColor> colorFromCssString(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (text.startsWith(u'#')) return fromHex(text.mid(1));
    // The views taken below point into this string, so it has to live until the function returns.
    const QString lower = text.toString().toLower();
    const qsizetype open = lower.indexOf(u'(');
    if (open > 0) {
        if (!lower.endsWith(u')')) return std::nullopt;
        const QStringView name = QStringView(lower).left(open).trimmed();
        if (name != u"rgb" && name != u"rgba" && name != u"hsl" && name != u"hsla") return std::nullopt;
        // Drops the name, the opening parenthesis and the final one: "rgb(1,2,3)" has 10
        // characters with the parenthesis at 3, so 5 characters from index 4 remain.
        return fromFunction(name, QStringView(lower).mid(open + 1, lower.size() - open - 2));
    }
    const QByteArray key = lower.toLatin1();
    const std::string_view wanted(key.constData(), size_t(key.size()));
    const auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), wanted,
                                     [](const NamedColor &c, std::string_view n) { return c.name < n; });
    // lower_bound gives the first name not less than the wanted one, so "blu" lands on "blue"; the
    // equality test turns that into a miss.
    if (it == std::end(kNamedColors) || it->name != wanted) return std::nullopt;
    // The table holds the same rgb for "transparent" as for "black", so the alpha of 0 has to be
    // set here.
    if (it->name == "transparent") return ArgbColor{0};
    return ArgbColor{0xff000000u | it->rgb};
}

QString colorToCssString(ArgbColor color) {
    const int channels[4] = {color.red(), color.green(), color.blue(), color.alpha()};
    const bool opaque = color.alpha() == 0xff;
    bool doubled = true;
    // The short form would lose data if a single channel had two different digits. An opaque
    // alpha, 0xff, is doubled itself and so never prevents it.
    for (const int c : channels) doubled = doubled && (c >> 4) == (c & 0xf);
    static constexpr char digits[] = "0123456789abcdef";
    QString out(1, u'#');
    const int count = opaque ? 3 : 4;
    for (int i = 0; i < count; ++i) {
        // When all pairs are doubled the high digit is enough: 0xff336699 gives "#369", while
        // 0x80336699 gives "#33669980".
        out += QLatin1Char(digits[channels[i] >> 4]);
        if (!doubled) out += QLatin1Char(digits[channels[i] & 0xf]);
    }
    return out;
}

} // namespace pdv
