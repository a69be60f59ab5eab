/*
 * Converts typed parameter values to text and back, with a failure shown as an empty optional. The
 * low-level text functions come first and log nothing; the serialize and deserialize functions
 * build on them and add range checks and, for many kinds, a log line. Conversions of ranges,
 * coordinates, places and uploaded files live elsewhere and report problems by throwing; the
 * wrapper logged() turns those exceptions into a log line and an empty result. The functions keep
 * no state between calls.
 */
#include "backend/schema/util/param_serialization.h"

#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <limits>
#include <string>

namespace pdv {

namespace {

QByteArray latin1Trimmed(QStringView text) {
    return text.trimmed().toLatin1();
}

// The readers and writers of the route-only kinds throw std::invalid_argument with a reason that names the
// kind and never quotes the value.
template <class F>
auto logged(void (*log)(const QString &) noexcept, F &&convert) -> decltype(convert()) {
    // The result type is that of convert(), which must be an optional so that nullopt can be
    // returned. That is why lambdas around functions returning a plain value declare an optional
    // result type. Only std::invalid_argument is caught; other exceptions pass through to the
    // caller.
    try {
        return convert();
    } catch (const std::invalid_argument &error) {
        log(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

} // namespace

// The parameter has no name because only its type matters, to select this overload. The names
// stand in the order of the enumerators, so a new kind needs its name at the same position.
const EnumInfo &enumInfo(ParamType) {
    static constexpr const char *names[] = {"int",   "double", "String",         "bool", "DateTime",
                                            "DateTimeRange", "LatLng", "Color", "FFPlace", "FFUploadedFile",
                                            "JSON",  "DataStruct", "Enum"};
    static const EnumInfo info{"ParamType", names, int(std::size(names))};
    return info;
}

QString intToText(qint64 value) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminating
    // zero, so the length comes from the returned pointer.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString doubleToText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero is settled here because the sign is later taken from value < 0, which is false for
    // -0.0.
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits, laid out as ECMAScript's Number#toString does, plus ".0" for whole
    // numbers: the stored format of the records depends on this exact text.
    char buffer[64];
    // Scientific form gives the digits and the exponent separately: 123.45 is written as
    // "1.2345e+02", so digits becomes "12345", the exponent 2 and n 3. The sign is left out and
    // put back below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a "+" before the exponent has to be stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    const int k = int(digits.size());
    const int n = exponent + 1;   // position of the decimal point relative to the digits

    std::string out = value < 0 ? "-" : "";
    // All digits lie before the point, so zeros fill the gap: 100 has digits "1" and n = 3 and
    // gives "100.0".
    if (k <= n && n <= 21) {
        out += digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // The value is below 1 and -n zeros follow the point: 0.00012 has digits "12" and n = -3
        // and gives "0.00012".
        out += "0." + std::string(size_t(-n), '0') + digits;
    } else {
        // With one digit there is no point in the mantissa: 1e-7 has n = -6 and gives "1e-7". The
        // exponent is not padded, unlike the one from to_chars.
        out += digits.substr(0, 1);
        if (k > 1) out += '.' + digits.substr(1);
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString boolToText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<qint64> parseInteger(QStringView text) {
    const QByteArray bytes = latin1Trimmed(text);
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars takes no leading plus, so it is skipped by hand. The second sign is checked here
    // because "+-5" would otherwise be read as -5.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && (*begin == '+' || *begin == '-')) return std::nullopt;
    }
    if (begin == end) return std::nullopt;
    // "0x1F", "-0x1F": hexadecimal digits after the prefix, the sign in front of it.
    const bool negative = *begin == '-';
    const char *digits = negative ? begin + 1 : begin;
    // At least one character must follow the prefix. A bare "0x" goes to the decimal reader, which
    // stops at the "x" and so gives nothing.
    if (end - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits += 2;
        if (*digits == '+' || *digits == '-') return std::nullopt;
        quint64 magnitude = 0;
        const auto result = std::from_chars(digits, end, magnitude, 16);
        if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
        // The negative range reaches one further than the positive one: "-0x8000000000000000" is
        // the smallest qint64, while the same digits without the minus are refused.
        const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                       : quint64(std::numeric_limits<qint64>::max());
        if (magnitude > limit) return std::nullopt;
        return negative ? qint64(0 - magnitude) : qint64(magnitude);
    }
    qint64 value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parseDouble(QStringView text) {
    const QByteArray bytes = latin1Trimmed(text);
    if (bytes == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (bytes == "Infinity" || bytes == "+Infinity") return std::numeric_limits<double>::infinity();
    if (bytes == "-Infinity") return -std::numeric_limits<double>::infinity();
    for (const char c : bytes) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed) return std::nullopt;   // keeps out "inf", "nan" and hexadecimal forms
    }
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && (*begin == '+' || *begin == '-')) return std::nullopt;
    }
    if (begin == end) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars stops at the first character it can't use, so "1.5.2" leaves a rest and is
    // refused. It moves past the whole number even when that is out of range, which lets this test
    // come first.
    if (result.ptr != end) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives an infinity and too small a zero, as a decimal reader rounds.
        const bool negative = *begin == '-';
        const qsizetype ePos = bytes.toLower().indexOf('e');
        const bool tiny = ePos >= 0 && ePos + 1 < bytes.size() && bytes.at(ePos + 1) == '-';
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -magnitude : magnitude;
    }
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

std::optional<QString> serializeDateTimeParam(const QDateTime &value) {
    if (!value.isValid()) {
        logSerializingError(QStringLiteral("invalid date-time"));
        return std::nullopt;
    }
    return intToText(value.toMSecsSinceEpoch());
}

// Catches std::exception itself instead of using logged(), since the exceptions of nlohmann's
// dump() are not std::invalid_argument. Text that is not valid UTF-8 is one cause.
std::optional<QString> serializeJsonParam(const Json &value) {
    try {
        return QString::fromStdString(value.dump());
    } catch (const std::exception &error) {
        // nlohmann's message names the offending byte, not the text around it.
        logSerializingError(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

std::optional<QString> serializeDateTimeRangeParam(const DateTimeRange &value) {
    return logged(&logSerializingError, [&]() -> std::optional<QString> { return dateTimeRangeToString(value); });
}

std::optional<QString> serializePlaceParam(const FFPlace &value) {
    return logged(&logSerializingError, [&]() -> std::optional<QString> { return placeToString(value); });
}

std::optional<QString> serializeUploadedFileParam(const FFUploadedFile &value) {
    return logged(&logSerializingError, [&]() -> std::optional<QString> { return value.serialize(); });
}

// Each element stays a JSON string, whatever it stood for: the texts 1.0 and 2.5 give
// ["1.0","2.5"]. An empty list gives "[]".
QString serializeTextList(const QStringList &texts) {
    Json array = Json::array();
    for (const QString &text : texts) array.push_back(text);
    return QString::fromStdString(array.dump());
}

std::optional<int> deserializeIntParam(QStringView text) {
    const auto value = parseInteger(text);
    // Reading 64 bits first lets 2147483648 be refused instead of wrapping to a negative int.
    // Failures here are not logged.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(*value);
}

std::optional<double> deserializeDoubleParam(QStringView text) {
    auto value = parseDouble(text);
    if (!value) logDeserializingError(QStringLiteral("FormatException: invalid double"));
    return value;
}

bool deserializeBoolParam(QStringView text) {
    // An exact comparison: "TRUE", " true" and an empty text are all false, and no input counts as
    // an error.
    return text == u"true";
}

std::optional<QDateTime> deserializeDateTimeParam(QStringView text) {
    const auto ms = parseInteger(text);
    if (!ms) return std::nullopt;
    // Text that is no integer fails silently above, while an integer beyond the span is logged. A
    // time on either limit is still accepted.
    if (*ms > kMaxEpochMs || *ms < -kMaxEpochMs) {
        logDeserializingError(QStringLiteral("RangeError: date-time out of range"));
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

std::optional<ArgbColor> deserializeColorParam(QStringView text) {
    auto color = colorFromCssString(text);
    if (!color) logDeserializingError(QStringLiteral("FormatException: not a CSS colour"));
    return color;
}

std::optional<Json> deserializeJsonParam(QStringView text) {
    // Parsed without exceptions: nlohmann's parse errors quote the text read, which may hold a secret.
    Json value = parseOutsideJson(text.toUtf8().toStdString());
    if (value.is_discarded()) {
        logDeserializingError(QStringLiteral("FormatException: invalid JSON"));
        return std::nullopt;
    }
    return value;
}

std::optional<DateTimeRange> deserializeDateTimeRangeParam(QStringView text) {
    // Two kinds of failure meet here: a text without exactly two parts returns nothing and no log
    // line, a bad part throws and is logged.
    return logged(&logDeserializingError, [&] { return dateTimeRangeFromString(text); });
}

std::optional<LatLng> deserializeLatLngParam(QStringView text) {
    return logged(&logDeserializingError, [&] { return latLngFromString(text); });
}

std::optional<FFPlace> deserializePlaceParam(QStringView text) {
    // placeFromString returns a plain FFPlace, so the result type is spelled out to let logged()
    // return nullopt.
    return logged(&logDeserializingError, [&]() -> std::optional<FFPlace> { return placeFromString(text); });
}

std::optional<FFUploadedFile> deserializeUploadedFileParam(QStringView text) {
    return logged(&logDeserializingError,
                  [&]() -> std::optional<FFUploadedFile> { return FFUploadedFile::deserialize(text); });
}

void logSerializingError(const QString &reason) noexcept {
    // Called directly and, through a function pointer, by logged(); that pointer type requires
    // noexcept.
    LogService::w(QStringLiteral("(SCHEMA): Error serializing parameter: ") + reason);
}

void logDeserializingError(const QString &reason) noexcept {
    LogService::w(QStringLiteral("(SCHEMA): Error deserializing parameter: ") + reason);
}

} // namespace pdv
