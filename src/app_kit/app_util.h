#pragma once

#include "shared/helpers/json_fwd.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class Clock;

/// Number styles of formatNumber.
enum class FormatType { decimal, custom };
/// Separator styles of the decimal style: commaDecimal is comma decimals with period grouping.
enum class DecimalType { commaDecimal };

/// Formats a number for the screens. Absent gives "". With a currency (even "") the text is prefixed by it;
/// an empty currency becomes "$", the default locale's symbol.
[[nodiscard]] QString formatNumber(std::optional<double> value, FormatType formatType,
                                   std::optional<DecimalType> decimalType = std::nullopt,
                                   std::optional<QString> currency = std::nullopt, const QString &format = {},
                                   const QString &locale = {});

/// Formats a date-time with one of the screens' patterns ("d/M H:mm", "Hm", "d/M/y", "dd/MM/y HH:mm",
/// "MMMEd") in the locale, or as a relative text ("há 5 minutos", "em 2 horas") for "relative".
[[nodiscard]] QString dateTimeFormat(const QString &format, const std::optional<QDateTime> &dateTime,
                                     const QString &locale, const Clock &clock);

/// The relative text of a moment seen from now.
[[nodiscard]] QString relativeTimeText(const QDateTime &moment, const QDateTime &now);

/// Evaluates a JSON path ("$", ".key", "['key']", "[n]", "[*]"). No match gives absent; the matches come
/// as a list (one match that is a list comes unchanged). A malformed path throws std::invalid_argument.
[[nodiscard]] std::optional<Json> getJsonField(const Json &value, const QString &path);

/// A decoded JSON value as T: null gives nothing; double takes any number; an integer type takes a number
/// whose fraction is zero (3.0 gives 3, 2.5 fails). Any other value must already be a T, else
/// std::invalid_argument. Made for int, qint64, double, bool and QString.
template <class T>
[[nodiscard]] std::optional<T> castToType(const Json &value);

/// The colour of a CSS colour text (hex, rgb(a), hsl(a), names); the default when the text is none of these.
[[nodiscard]] QColor colorFromCssString(const QString &text, const QColor &defaultColor);

/// The default when the text is empty.
[[nodiscard]] QString valueOrDefault(const QString &value, const QString &defaultValue);

enum class TextCapitalization { words, sentences, characters, none };
[[nodiscard]] QString toCapitalization(const QString &text, TextCapitalization mode);
/// The first maxChars characters followed by replacement when the text is longer.
[[nodiscard]] QString maybeHandleOverflow(const QString &text, int maxChars, const QString &replacement = {});

/// A copy without the null elements (of an array) or the null-valued entries (of an object), in order.
[[nodiscard]] Json withoutNulls(const Json &value);

/// Uniform in [min, max], from the app's shared generator.
[[nodiscard]] int randomInteger(int min, int max);
/// Lower-case letters a-z, of a length drawn by randomInteger.
[[nodiscard]] QString randomString(int minLength, int maxLength);

} // namespace pdv
