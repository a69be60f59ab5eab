#pragma once

// The values that only route parameters carry: a period, a coordinate, a place and an uploaded file.
// They live beside the parameter texts, below the screens, because the serializer reads and writes them.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>

namespace pdv {

/// A period between two local date-times.
struct DateTimeRange {
    QDateTime start;
    QDateTime end;

    friend bool operator==(const DateTimeRange &, const DateTimeRange &) = default;
};

/// A coordinate in degrees.
struct LatLng {
    double latitude = 0;
    double longitude = 0;

    /// "lat,lng", each the shortest text that reads back as the same double ("-23.5,-46.6", "0.0,0.0").
    [[nodiscard]] QString serialize() const;
    /// "LatLng(lat: -23.5, lng: -46.6)"
    [[nodiscard]] QString toString() const;

    friend bool operator==(const LatLng &, const LatLng &) = default;
    // Hidden friends: found for these types only, so they never hide Qt's qHash overloads inside pdv.
    friend std::size_t qHash(const LatLng &value, std::size_t seed = 0) noexcept { return value.hash(seed); }
    [[nodiscard]] std::size_t hash(std::size_t seed) const noexcept;
};

/// A place picked on a map.
struct FFPlace {
    LatLng latLng;
    QString name;
    QString address;
    QString city;
    QString state;
    QString country;
    QString zipCode;

    /// One field a line, as a debugger shows it.
    [[nodiscard]] QString toString() const;

    friend bool operator==(const FFPlace &, const FFPlace &) = default;
    /// The coordinate's hash: places at one spot share a bucket.
    friend std::size_t qHash(const FFPlace &value, std::size_t seed = 0) noexcept { return value.latLng.hash(seed); }
};

/// A file the operator picked. Two files are equal only when they share one buffer: comparing contents
/// would read whole images on every comparison.
struct FFUploadedFile {
    std::optional<QString> name;
    std::shared_ptr<const QByteArray> bytes;   // none: no content
    std::optional<double> height;
    std::optional<double> width;
    std::optional<QString> blurHash;

    /// {"name", "bytes" (array of byte values), "height", "width", "blurHash"}, absent values as null.
    /// Throws std::invalid_argument when the name or blur hash can't be written as JSON text.
    [[nodiscard]] QString serialize() const;
    /// Reads that object back: no name gives "", no bytes an empty buffer. Throws std::invalid_argument
    /// for text that is not a JSON object or a key holding a value of another type ("height" and "width"
    /// must be written with a fraction part, as serialize writes them). The message never quotes the text.
    [[nodiscard]] static FFUploadedFile deserialize(QStringView text);
    /// "FFUploadedFile(name: a.png, bytes: 3, height: 1.0, width: null, blurHash: null,)"
    [[nodiscard]] QString toString() const;

    friend bool operator==(const FFUploadedFile &a, const FFUploadedFile &b) {
        return a.name == b.name && a.bytes == b.bytes && a.height == b.height && a.width == b.width &&
               a.blurHash == b.blurHash;
    }
    friend std::size_t qHash(const FFUploadedFile &value, std::size_t seed = 0) noexcept { return value.hash(seed); }
    [[nodiscard]] std::size_t hash(std::size_t seed) const noexcept;
};

/// "start|end" in epoch milliseconds. Throws std::invalid_argument for an invalid end point.
[[nodiscard]] QString dateTimeRangeToString(const DateTimeRange &range);
/// Nothing unless the text has exactly two parts around "|"; throws std::invalid_argument when a part is
/// not an integer or lies outside the range of date-times.
[[nodiscard]] std::optional<DateTimeRange> dateTimeRangeFromString(QStringView text);
/// Nothing unless the text has exactly two parts around ","; each part is trimmed and must be a number,
/// else std::invalid_argument.
[[nodiscard]] std::optional<LatLng> latLngFromString(QStringView text);
/// The JSON object {"latLng", "name", "address", "city", "state", "country", "zipCode"}.
[[nodiscard]] QString placeToString(const FFPlace &place);
/// A missing "latLng" gives (0, 0) and a missing text "". Throws std::invalid_argument for text that is
/// not a JSON object, a value of another type, or a "latLng" that is not a two-part coordinate.
[[nodiscard]] FFPlace placeFromString(QStringView text);

} // namespace pdv
