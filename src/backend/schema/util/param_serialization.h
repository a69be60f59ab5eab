#pragma once

// The text forms of route parameters and of the records' serializable maps. One implementation: the router
// and the record engine both call these.

#include "backend/schema/enums/enums.h"
#include "backend/schema/structs/base_struct.h"
#include "backend/schema/util/argb_color.h"
#include "backend/schema/util/route_values.h"
#include "backend/schema/util/schema_util.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <type_traits>
#include <vector>

namespace pdv {

/// The kinds of value a route parameter or a record's field can carry. Its text form is "ParamType."
/// and the kind's name ("ParamType.int"); the first four are spelled in lower case there.
enum class ParamType {
    Int, Double, String, Bool, DateTime, DateTimeRange, LatLng, Color, FFPlace, FFUploadedFile, JSON, DataStruct, Enum
};
const EnumInfo &enumInfo(ParamType);

/// The span of instants that a parameter may carry, ±100 000 000 days around the epoch, in milliseconds.
inline constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000LL;

/// Decimal digits, "-" in front when negative.
[[nodiscard]] QString intToText(qint64 value);
/// The shortest text that reads back as the same double; whole numbers keep ".0" ("10.0", "100000000.0");
/// exponent form only below 1e-6 and from 1e21 on ("1e-7", "1e+21"); "NaN", "Infinity", "-Infinity".
[[nodiscard]] QString doubleToText(double value);
/// "true" or "false".
[[nodiscard]] QString boolToText(bool value);

/// An integer in decimal digits with an optional sign, surrounding blanks allowed; nothing otherwise.
[[nodiscard]] std::optional<qint64> parseInteger(QStringView text);
/// A decimal number, "NaN" or "[-]Infinity", surrounding blanks allowed; nothing otherwise.
[[nodiscard]] std::optional<double> parseDouble(QStringView text);

/// Milliseconds since the epoch (rounded down); nothing, with the serializing message, for an invalid time.
[[nodiscard]] std::optional<QString> serializeDateTimeParam(const QDateTime &value);
/// The compact JSON text; nothing, with the serializing message, when the value can't be written.
[[nodiscard]] std::optional<QString> serializeJsonParam(const Json &value);
/// The route-only kinds; nothing, with the serializing message, when a value can't be written.
[[nodiscard]] std::optional<QString> serializeDateTimeRangeParam(const DateTimeRange &value);
[[nodiscard]] std::optional<QString> serializePlaceParam(const FFPlace &value);
[[nodiscard]] std::optional<QString> serializeUploadedFileParam(const FFUploadedFile &value);
/// The JSON text of an array of texts.
[[nodiscard]] QString serializeTextList(const QStringList &texts);

[[nodiscard]] std::optional<int> deserializeIntParam(QStringView text);
[[nodiscard]] std::optional<double> deserializeDoubleParam(QStringView text);
[[nodiscard]] bool deserializeBoolParam(QStringView text);
[[nodiscard]] std::optional<QDateTime> deserializeDateTimeParam(QStringView text);
[[nodiscard]] std::optional<ArgbColor> deserializeColorParam(QStringView text);
[[nodiscard]] std::optional<Json> deserializeJsonParam(QStringView text);
[[nodiscard]] std::optional<DateTimeRange> deserializeDateTimeRangeParam(QStringView text);
[[nodiscard]] std::optional<LatLng> deserializeLatLngParam(QStringView text);
[[nodiscard]] std::optional<FFPlace> deserializePlaceParam(QStringView text);
[[nodiscard]] std::optional<FFUploadedFile> deserializeUploadedFileParam(QStringView text);

/// Writes "Error serializing parameter: " and the reason to the log. A reason never quotes the value.
void logSerializingError(const QString &reason) noexcept;
/// Writes "Error deserializing parameter: " and the reason to the log. A reason never quotes the text read.
void logDeserializingError(const QString &reason) noexcept;

template <class>
inline constexpr bool kUnsupportedParam = false;

/// The text of a value for a route parameter or a record's serializable map.
template <class T>
[[nodiscard]] std::optional<QString> serializeParam(const T &value) {
    if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return boolToText(value);
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>) {
        return intToText(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return doubleToText(value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return serializeDateTimeParam(value);
    } else if constexpr (std::is_same_v<T, DateTimeRange>) {
        return serializeDateTimeRangeParam(value);
    } else if constexpr (std::is_same_v<T, LatLng>) {
        return value.serialize();
    } else if constexpr (std::is_same_v<T, ArgbColor>) {
        return colorToCssString(value);
    } else if constexpr (std::is_same_v<T, FFPlace>) {
        return serializePlaceParam(value);
    } else if constexpr (std::is_same_v<T, FFUploadedFile>) {
        return serializeUploadedFileParam(value);
    } else if constexpr (std::is_same_v<T, Json>) {
        return serializeJsonParam(value);
    } else if constexpr (NamedEnum<T>) {
        return enumName(value);
    } else if constexpr (std::is_base_of_v<BaseStruct, T>) {
        return value.serialize();
    } else {
        static_assert(kUnsupportedParam<T>, "no text form for this type");
    }
}

/// Nothing for a null value.
template <class T>
[[nodiscard]] std::optional<QString> serializeParam(const std::optional<T> &value) {
    if (!value) return std::nullopt;
    return serializeParam(*value);
}

/// The list form: the JSON text of the array of the elements' texts, elements without a text left out.
template <class T>
[[nodiscard]] std::optional<QString> serializeParamList(const std::vector<T> &values) {
    QStringList texts;
    texts.reserve(qsizetype(values.size()));
    for (const T &value : values) {
        if (auto text = serializeParam(value)) texts.append(std::move(*text));
    }
    return serializeTextList(texts);
}

/// The value itself, as an expression that depends on T.
template <class T, class V>
[[nodiscard]] const V &dependentOn(const V &value) {
    return value;
}

/// Reads a value back from its text; nothing for a null text or a text that can't be read (the double,
/// colour, JSON, record and route-only readers log why; integers, times, enum names and period or coordinate
/// texts with the wrong number of parts fail silently).
template <class T>
[[nodiscard]] std::optional<T> deserializeParam(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    if constexpr (std::is_same_v<T, QString>) {
        return *text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return deserializeBoolParam(*text);
    } else if constexpr (std::is_same_v<T, int>) {
        return deserializeIntParam(*text);
    } else if constexpr (std::is_same_v<T, double>) {
        return deserializeDoubleParam(*text);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return deserializeDateTimeParam(*text);
    } else if constexpr (std::is_same_v<T, DateTimeRange>) {
        return deserializeDateTimeRangeParam(*text);
    } else if constexpr (std::is_same_v<T, LatLng>) {
        return deserializeLatLngParam(*text);
    } else if constexpr (std::is_same_v<T, ArgbColor>) {
        return deserializeColorParam(*text);
    } else if constexpr (std::is_same_v<T, FFPlace>) {
        return deserializePlaceParam(*text);
    } else if constexpr (std::is_same_v<T, FFUploadedFile>) {
        return deserializeUploadedFileParam(*text);
    } else if constexpr (std::is_same_v<T, Json>) {
        // Through T, so that the call is checked where it is used: here Json may be only declared, and clang
        // checks a call that doesn't depend on T at once, which needs the whole type.
        return deserializeJsonParam(dependentOn<T>(*text));
    } else if constexpr (NamedEnum<T>) {
        return deserializeEnum<T>(text);
    } else if constexpr (std::is_base_of_v<BaseStruct, T>) {
        return deserializeStructParam<T>(*text);
    } else {
        static_assert(kUnsupportedParam<T>, "no text form for this type");
    }
}

} // namespace pdv
