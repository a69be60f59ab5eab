/*
 * Turns numbers, dates, JSON values and text into the forms its callers ask for. The functions
 * share no mutable state except Qt's global random generator, and the current time comes in
 * through the clock argument. Number formatting runs in two steps: a pattern is parsed into
 * fraction limits and a grouping flag, then applied with the separators of the style or locale.
 * Dates either become a relative text or go to QLocale with a translated pattern. JSON lookup
 * parses the whole path before it touches the value, so a malformed path throws whatever the value
 * holds.
 */
#include "app_kit/app_util.h"

#include "backend/schema/util/argb_color.h"
#include "shared/async/clock.h"
#include "shared/helpers/json.h"

#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <stdexcept>

namespace pdv {

namespace {

// minFraction places are always written; places from there up to maxFraction appear only as far as
// the last digit that isn't zero.
struct NumberPattern {
    int minFraction = 0;
    int maxFraction = 0;
    bool grouping = false;
};

// Reads the few ICU-style patterns the screens use: "#,##0.00", "###,##0.00", "#,##0.###".
NumberPattern parsePattern(const QString &pattern) {
    // "#,##0.###" gives minFraction 0, maxFraction 3 and grouping; "#,##0.00" gives 2, 2 and
    // grouping. Of the integer part only the presence of a comma counts: groups are three digits
    // wide wherever it stands, and zeros there don't pad the number.
    NumberPattern result;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = dot < 0 ? pattern : pattern.left(dot);
    result.grouping = integerPart.contains(QLatin1Char(','));
    if (dot >= 0) {
        for (const QChar c : pattern.mid(dot + 1)) {
            if (c == QLatin1Char('0')) {
                ++result.minFraction;
                ++result.maxFraction;
            } else if (c == QLatin1Char('#')) {
                ++result.maxFraction;
            }
        }
    }
    return result;
}

struct Symbols {
    QChar decimal;
    QChar group;
};

Symbols symbolsFor(const QString &locale) {
    // Brazilian (and the comma style) write 1.234,50; the app's default locale is en_US (1,234.50).
    if (locale.startsWith(QLatin1String("pt")) || locale == QLatin1String("es_PA"))
        return {QLatin1Char(','), QLatin1Char('.')};
    return {QLatin1Char('.'), QLatin1Char(',')};
}

QString applyPattern(double value, const NumberPattern &pattern, Symbols symbols) {
    // NaN and the infinities have no decimal digits to split or group, so they leave before the
    // steps below.
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    const bool negative = std::signbit(value) && value != 0.0;
    // The decimal expansion rounded to maxFraction places, half away from zero.
    QString digits = QString::number(std::fabs(value), 'f', pattern.maxFraction);
    // Stays the whole text when maxFraction is 0, as there is then no dot to split at.
    QString integerDigits = digits;
    QString fraction;
    if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        integerDigits = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    while (fraction.size() > pattern.minFraction && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (pattern.grouping) {
        // Works from the right, so an insertion never shifts a position still to come: "1234567"
        // gets a separator at 4, then at 1, and becomes "1.234.567" with a period. The i > 0
        // condition keeps "123" from starting with one.
        for (qsizetype i = integerDigits.size() - 3; i > 0; i -= 3) integerDigits.insert(i, symbols.group);
    }
    QString text = integerDigits;
    if (!fraction.isEmpty()) text += symbols.decimal + fraction;
    // Checks the rounded text, not the value: -0.001 with two places has become "0.00" and must
    // not be shown as "-0.00".
    const bool allZero = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    if (negative && !allZero) text.prepend(QLatin1Char('-'));
    return text;
}

// Screens pass date skeletons in the ICU style; Qt wants explicit patterns.
QString qtDatePattern(const QString &format) {
    // The two skeletons need whole replacements, because they name fields without separators or
    // order. In the second, "de" is quoted since Qt would read its d as the day number.
    if (format == QLatin1String("Hm")) return QStringLiteral("HH:mm");
    if (format == QLatin1String("MMMEd")) return QStringLiteral("ddd, d 'de' MMM");
    QString pattern;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c) ++run;
        // A lone y means the full year in ICU, while Qt knows only yy and yyyy. So "d/M/y" becomes
        // "d/M/yyyy"; a longer run, like every other character, is copied as it stands.
        if (c == QLatin1Char('y') && run == 1) {
            pattern += QStringLiteral("yyyy");
        } else {
            pattern += format.mid(i, run);
        }
        i += run;
    }
    return pattern;
}

qint64 roundHalfAwayFromZero(double value) { return static_cast<qint64>(std::llround(value)); }

// One step of a path: a key, an index, or every element ("[*]").
struct PathStep {
    enum class Kind { Key, Index, Wildcard } kind;
    std::string key;
    std::size_t index = 0;
};

// "$.items[0].name" gives Key items, Index 0, Key name. "$" alone gives no steps, which makes
// getJsonField select the value itself.
std::vector<PathStep> parsePath(const QString &path) {
    const std::string p = path.toStdString();
    if (p.empty() || p[0] != '$') throw std::invalid_argument("JSON path must start with $");
    std::vector<PathStep> steps;
    std::size_t i = 1;
    while (i < p.size()) {
        if (p[i] == '.') {
            std::size_t j = i + 1;
            while (j < p.size() && p[j] != '.' && p[j] != '[') ++j;
            if (j == i + 1) throw std::invalid_argument("empty key in JSON path");
            const std::string key = p.substr(i + 1, j - i - 1);
            steps.push_back(key == "*" ? PathStep{PathStep::Kind::Wildcard, {}, 0} : PathStep{PathStep::Kind::Key, key, 0});
            i = j;
        } else if (p[i] == '[') {
            const std::size_t close = p.find(']', i);
            if (close == std::string::npos) throw std::invalid_argument("unclosed [ in JSON path");
            const std::string inner = p.substr(i + 1, close - i - 1);
            if (inner == "*") {
                // Both ".*" and "[*]" end up as the same Wildcard step.
                steps.push_back({PathStep::Kind::Wildcard, {}, 0});
            } else if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front()) {
                // The quoted form is the way to name a key with a dot in it: "['a.b']" is one key,
                // whereas ".a.b" is two steps.
                steps.push_back({PathStep::Kind::Key, inner.substr(1, inner.size() - 2), 0});
            } else {
                // std::stoul on its own would skip leading spaces, accept a sign and ignore
                // trailing characters, so only plain digits may reach it. This also rules out
                // negative indexes.
                if (inner.empty() || inner.find_first_not_of("0123456789") != std::string::npos)
                    throw std::invalid_argument("bad index in JSON path");
                steps.push_back({PathStep::Kind::Index, {}, std::stoul(inner)});
            }
            i = close + 1;
        } else {
            throw std::invalid_argument("unexpected character in JSON path");
        }
    }
    return steps;
}

} // namespace

QString formatNumber(std::optional<double> value, FormatType formatType, std::optional<DecimalType> decimalType,
                     std::optional<QString> currency, const QString &format, const QString &locale) {
    if (!value) return {};
    QString text;
    if (formatType == FormatType::decimal) {
        // The decimal style takes its separators from the fixed pair below and ignores format and
        // locale. 1234.5 gives "1.234,5" without a currency and "1.234,50" with one.
        if (!decimalType) throw std::logic_error("formatNumber: the decimal style needs a decimalType");
        const NumberPattern pattern = currency ? parsePattern(QStringLiteral("#,##0.00"))
                                               : parsePattern(QStringLiteral("#,##0.###"));
        text = applyPattern(*value, pattern, {QLatin1Char(','), QLatin1Char('.')});
    } else {
        // Here an empty locale means en_US, unlike in dateTimeFormat, where it means pt_BR. 1234.5
        // with "#,##0.00" gives "1,234.50" by default and "1.234,50" for pt_BR.
        text = applyPattern(*value, parsePattern(format), symbolsFor(locale.isEmpty() ? QStringLiteral("en_US") : locale));
    }
    if (text.isEmpty()) text = QString::number(*value);
    if (currency) {
        // The symbol goes in front of everything, a minus sign included, and no space is added; a
        // caller who wants one puts it in the currency text.
        const QString symbol = currency->isEmpty() ? QStringLiteral("$") : *currency;
        text.prepend(symbol);
    }
    return text;
}

QString relativeTimeText(const QDateTime &moment, const QDateTime &now) {
    // The difference is taken between epoch times, so the two moments may be in different time
    // zones.
    qint64 elapsedMs = now.toMSecsSinceEpoch() - moment.toMSecsSinceEpoch();
    const bool future = elapsedMs < 0;
    if (future) elapsedMs = -elapsedMs;
    const double s = static_cast<double>(elapsedMs) / 1000.0;
    const double m = s / 60.0;
    const double h = m / 60.0;
    const double d = h / 24.0;
    QString text;
    // The limits keep the counted plurals at 2 or more: 89 s is still "cerca de um minuto", while
    // 90 s is 1.5 minutes and rounds to "2 minutos". In the same way 90 minutes give "2 horas", 48
    // hours "2 dias", 60 days "2 meses" and 730 days "2 anos". Months count as 30 days and years
    // as 365. The order matters, since each test relies on the smaller ranges having been handled
    // already.
    if (s < 45) text = QStringLiteral("alguns segundos");
    else if (s < 90) text = QStringLiteral("cerca de um minuto");
    else if (m < 45) text = QStringLiteral("%1 minutos").arg(roundHalfAwayFromZero(m));
    else if (m < 90) text = QStringLiteral("cerca de uma hora");
    else if (h < 24) text = QStringLiteral("%1 horas").arg(roundHalfAwayFromZero(h));
    else if (h < 48) text = QStringLiteral("um dia");
    else if (d < 30) text = QStringLiteral("%1 dias").arg(roundHalfAwayFromZero(d));
    else if (d < 60) text = QStringLiteral("cerca de um mês");
    else if (d < 365) text = QStringLiteral("%1 meses").arg(roundHalfAwayFromZero(d / 30));
    else if (d / 365 < 2) text = QStringLiteral("cerca de um ano");
    else text = QStringLiteral("%1 anos").arg(roundHalfAwayFromZero(d / 365));
    return (future ? QStringLiteral("em ") : QStringLiteral("há ")) + text;
}

QString dateTimeFormat(const QString &format, const std::optional<QDateTime> &dateTime, const QString &locale,
                       const Clock &clock) {
    if (!dateTime) return {};
    if (format == QLatin1String("relative")) return relativeTimeText(*dateTime, clock.now());
    const QLocale qtLocale(locale.startsWith(QLatin1String("pt")) || locale.isEmpty() ? QStringLiteral("pt_BR") : locale);
    // The moment is shown in the machine's time zone, whatever zone it was stored in.
    return qtLocale.toString(dateTime->toLocalTime(), qtDatePattern(format));
}

std::optional<Json> getJsonField(const Json &value, const QString &path) {
    const std::vector<PathStep> steps = parsePath(path);
    // The nodes matched so far, as pointers into value. Nothing is copied until the result is
    // built, so value must stay unchanged during the walk.
    std::vector<const Json *> current{&value};
    for (const PathStep &step : steps) {
        // Each step replaces the whole set. A node that lacks the key or index, or is of the wrong
        // kind, just drops out: "$.a[*].b" on {"a":[{"b":1},{"c":2},{"b":3}]} gives [1,3].
        std::vector<const Json *> next;
        for (const Json *node : current) {
            switch (step.kind) {
            case PathStep::Kind::Key:
                if (node->is_object()) {
                    if (auto it = node->find(step.key); it != node->end()) next.push_back(&*it);
                }
                break;
            case PathStep::Kind::Index:
                if (node->is_array() && step.index < node->size()) next.push_back(&(*node)[step.index]);
                break;
            case PathStep::Kind::Wildcard:
                if (node->is_array() || node->is_object()) {
                    for (const auto &child : *node) next.push_back(&child);
                }
                break;
            }
        }
        current = std::move(next);
    }
    if (current.empty()) return std::nullopt;
    // A single match that isn't a list is wrapped, so a found 5 comes back as [5]. A found null
    // comes back as [null], which keeps it apart from no match at all.
    if (current.size() == 1) {
        if (current.front()->is_array()) return *current.front();
        return Json::array({*current.front()});
    }
    Json list = Json::array();
    // Matches that are lists themselves stay nested: [1] and [2] give [[1],[2]].
    for (const Json *node : current) list.push_back(*node);
    return list;
}

template <class T>
std::optional<T> castToType(const Json &value) {
    // Null counts as absent for each type, so it is settled before the type checks.
    if (value.is_null()) return std::nullopt;
    if constexpr (std::is_same_v<T, double>) {
        if (value.is_number()) return value.get<double>();
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // The bounds as doubles: -2^(n-1) is exact, 2^(n-1) is the first value past the top.
        constexpr double low = double(std::numeric_limits<T>::min());
        constexpr double high = -low;
        // The library's is_number_integer is also true for unsigned numbers. They are kept out
        // here because a value above the qint64 range would change when read as signed.
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            const auto whole = value.get<qint64>();
            if constexpr (std::is_same_v<T, qint64>) {
                return whole;
            } else if (whole >= qint64(std::numeric_limits<T>::min()) && whole <= qint64(std::numeric_limits<T>::max())) {
                return T(whole);
            }
        } else if (value.is_number_unsigned()) {
            const auto whole = value.get<quint64>();
            // An unsigned value can only be too large, so the upper bound is enough: 3000000000
            // fails as int but passes as qint64.
            if (whole <= quint64(std::numeric_limits<T>::max())) return T(whole);
        } else if (value.is_number_float()) {
            const double real = value.get<double>();
            // The range is tested before the conversion, because converting a double outside T's
            // range is undefined behaviour. For int, 2147483647.0 passes and 2147483648.0 doesn't;
            // isfinite turns away infinities, which trunc would leave equal to themselves.
            if (std::isfinite(real) && std::trunc(real) == real && real >= low && real < high) return T(real);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean()) return value.get<bool>();
    } else if constexpr (std::is_same_v<T, QString>) {
        if (value.is_string()) return value.get<QString>();
    }
    // Reached by each branch above that found the wrong kind or a number out of range.
    throw std::invalid_argument("castToType: the value is not of the requested type");
}

// The template's body is visible only in this source file, so each type that callers use needs its
// instantiation here; another type would compile at the caller and fail to link.
template std::optional<int> castToType<int>(const Json &);
template std::optional<qint64> castToType<qint64>(const Json &);
template std::optional<double> castToType<double>(const Json &);
template std::optional<bool> castToType<bool>(const Json &);
template std::optional<QString> castToType<QString>(const Json &);

QColor colorFromCssString(const QString &text, const QColor &defaultColor) {
    const auto color = pdv::colorFromCssString(QStringView(text));
    // fromRgba keeps the alpha channel; building a QColor directly from the number would make it
    // opaque.
    return color ? QColor::fromRgba(color->argb) : defaultColor;
}

QString valueOrDefault(const QString &value, const QString &defaultValue) {
    return value.isEmpty() ? defaultValue : value;
}

QString toCapitalization(const QString &text, TextCapitalization mode) {
    switch (mode) {
    case TextCapitalization::words: {
        // Splitting at each single space leaves empty pieces between repeated spaces, and join
        // puts those spaces back. Only first letters change, the rest keeps its case: "ana  LIMA"
        // gives "Ana  LIMA".
        QStringList pieces = text.split(QLatin1Char(' '));
        for (QString &piece : pieces) {
            if (!piece.isEmpty()) piece[0] = piece.at(0).toUpper();
        }
        return pieces.join(QLatin1Char(' '));
    }
    case TextCapitalization::sentences: {
        // An empty text has no first character to read or replace.
        if (text.isEmpty()) return text;
        QString result = text;
        result[0] = result.at(0).toUpper();
        return result;
    }
    case TextCapitalization::characters: return text.toUpper();
    case TextCapitalization::none: return text;
    }
    return text;
}

QString maybeHandleOverflow(const QString &text, int maxChars, const QString &replacement) {
    // The replacement comes on top of the limit: "abcdef" with maxChars 3 and "..." gives
    // "abc...", six characters.
    if (text.size() > maxChars) return text.left(maxChars) + replacement;
    return text;
}

// Works on the top level only: {"a":null,"b":{"c":null}} becomes {"b":{"c":null}}. Array elements
// after a removed null move to a lower index, and a value that is neither array nor object comes
// back as it is.
Json withoutNulls(const Json &value) {
    if (value.is_array()) {
        Json result = Json::array();
        for (const auto &element : value) {
            if (!element.is_null()) result.push_back(element);
        }
        return result;
    }
    if (value.is_object()) {
        Json result = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it.value().is_null()) result[it.key()] = it.value();
        }
        return result;
    }
    return value;
}

int randomInteger(int min, int max) {
    // bounded leaves out its upper end, hence the + 1. Widening to 64 bits first keeps that sum
    // from overflowing when max is the largest int.
    return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<qint64>(min), static_cast<qint64>(max) + 1));
}

QString randomString(int minLength, int maxLength) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const int length = randomInteger(minLength, maxLength);
    QString text;
    text.reserve(length);
    // randomInteger includes both ends, so the last valid index is size - 1.
    for (int i = 0; i < length; ++i) text += letters.at(randomInteger(0, int(letters.size()) - 1));
    return text;
}

} // namespace pdv
