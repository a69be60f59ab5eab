/*
 * Holds the text forms, debug texts and hashes of the value types that route parameters carry.
 * Coordinates and date ranges are two parts around a separator, while places and uploaded files
 * are JSON objects. Malformed content is reported by throwing std::invalid_argument with a reason
 * that names the type and never the value, so that callers can log it. A coordinate or range
 * without exactly two parts gives an empty optional instead. Number and integer texts come from
 * the shared parameter functions, which keeps the formats the same in both places.
 */
#include "backend/schema/util/route_values.h"

#include "backend/schema/util/param_serialization.h"
#include "shared/helpers/json.h"

#include <QHashFunctions>

#include <stdexcept>
#include <string>

namespace pdv {

namespace {

QString textOrNull(const std::optional<QString> &text) {
    return text ? *text : QStringLiteral("null");
}

QString doubleOrNull(const std::optional<double> &value) {
    return value ? doubleToText(*value) : QStringLiteral("null");
}

// Parsed without exceptions: nlohmann's parse errors quote the text read.
Json parseObject(QStringView text, const char *type) {
    Json value = parseOutsideJson(text.toUtf8().toStdString());
    if (value.is_discarded()) throw std::invalid_argument(std::string(type) + ": FormatException: invalid JSON");
    // Valid JSON such as "[]" or "5" stops here, so the readers can look up keys without checking
    // the kind again.
    if (!value.is_object()) throw std::invalid_argument(std::string(type) + ": TypeError: not a JSON object");
    return value;
}

// Names the key but not what was found under it. Being noreturn, it lets callers go on as if the
// type were right.
[[noreturn]] void wrongType(const char *type, const char *key) {
    throw std::invalid_argument(std::string(type) + ": TypeError: wrong type under \"" + key + '"');
}

// A text under the key; nothing for a missing key or null.
std::optional<QString> optionalText(const Json &object, const char *type, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) wrongType(type, key);
    return it->get<QString>();
}

std::optional<double> optionalReal(const Json &object, const char *type, const char *key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    // Integers are refused: 10 under the key is a wrong type, 10.0 is not. Text from serialize()
    // passes, since nlohmann writes a whole double with ".0".
    if (!it->is_number_float()) wrongType(type, key);
    return it->get<double>();
}

QDateTime dateTimeFromPart(QStringView part) {
    // An empty part is no integer, so "5|" throws here instead of giving an open-ended range.
    const auto ms = parseInteger(part);
    if (!ms) throw std::invalid_argument("DateTimeRange: FormatException: invalid integer");
    if (*ms > kMaxEpochMs || *ms < -kMaxEpochMs) {
        throw std::invalid_argument("DateTimeRange: RangeError: date-time out of range");
    }
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

} // namespace

QString LatLng::serialize() const {
    // Latitude comes first, as latLngFromString expects: 1.5 and 20 give "1.5,20.0".
    return doubleToText(latitude) + QLatin1Char(',') + doubleToText(longitude);
}

QString LatLng::toString() const {
    return QStringLiteral("LatLng(lat: %1, lng: %2)").arg(doubleToText(latitude), doubleToText(longitude));
}

std::size_t LatLng::hash(std::size_t seed) const noexcept {
    // The sum ignores the order, so (10, 20) and (20, 10) share a hash. That costs a collision but
    // breaks no lookup.
    return ::qHash(latitude, seed) + ::qHash(longitude, seed);
}

QString FFPlace::toString() const {
    const QString indent(8, QLatin1Char(' '));
    QString out = QStringLiteral("FFPlace(\n");
    // The order of this table is the order of the output lines.
    const std::pair<const char *, QString> fields[] = {
        {"latLng", latLng.toString()}, {"name", name},       {"address", address}, {"city", city},
        {"state", state},             {"country", country}, {"zipCode", zipCode},
    };
    for (const auto &[label, value] : fields) {
        out += indent + QLatin1String(label) + QStringLiteral(": ") + value + QStringLiteral(",\n");
    }
    return out + QStringLiteral("      )");
}

QString FFUploadedFile::serialize() const {
    Json object = Json::object();
    // Absent fields are written as null instead of being left out, so the object has the same keys
    // for each file.
    object["name"] = name ? Json(*name) : Json(nullptr);
    if (bytes) {
        Json list = Json::array();
        // The cast to unsigned char keeps the numbers in 0..255; where char is signed, the byte
        // 0xff would otherwise be written as -1.
        for (const char byte : *bytes) list.push_back(int(static_cast<unsigned char>(byte)));
        object["bytes"] = std::move(list);
    } else {
        object["bytes"] = nullptr;
    }
    object["height"] = height ? Json(*height) : Json(nullptr);
    object["width"] = width ? Json(*width) : Json(nullptr);
    object["blurHash"] = blurHash ? Json(*blurHash) : Json(nullptr);
    try {
        return QString::fromStdString(object.dump());
    } catch (const std::exception &) {
        // dump() throws nlohmann's own exception type for broken UTF-8. Replacing it lets handlers
        // of std::invalid_argument see it, with a fixed text.
        throw std::invalid_argument("FFUploadedFile: text that is not valid UTF-8");
    }
}

FFUploadedFile FFUploadedFile::deserialize(QStringView text) {
    constexpr const char *type = "FFUploadedFile";
    const Json object = parseObject(text, type);
    FFUploadedFile file;
    // A missing or null name becomes an empty name, whereas blurHash below stays absent. A file
    // without a name therefore doesn't come back identical.
    file.name = optionalText(object, type, "name").value_or(QString());
    // The buffer is created before the key is looked up, so missing or null bytes read as an empty
    // buffer, not as a null pointer.
    auto buffer = std::make_shared<QByteArray>();
    if (const auto it = object.find("bytes"); it != object.end() && !it->is_null()) {
        if (!it->is_array()) wrongType(type, "bytes");
        buffer->reserve(qsizetype(it->size()));
        for (const Json &byte : *it) {
            if (!byte.is_number_integer()) wrongType(type, "bytes");
            // Only the low eight bits are kept: 255 and -1 both give the byte 0xff, and 256 gives
            // 0.
            buffer->append(char(byte.get<int>() & 0xff));
        }
    }
    file.bytes = std::move(buffer);
    file.height = optionalReal(object, type, "height");
    file.width = optionalReal(object, type, "width");
    file.blurHash = optionalText(object, type, "blurHash");
    return file;
}

QString FFUploadedFile::toString() const {
    // All texts go into one arg() call, which replaces the markers in a single pass; a file name
    // containing "%2" is thus left as it is. Of the bytes only the count is shown.
    return QStringLiteral("FFUploadedFile(name: %1, bytes: %2, height: %3, width: %4, blurHash: %5,)")
        .arg(textOrNull(name), QString::number(bytes ? bytes->size() : 0), doubleOrNull(height),
             doubleOrNull(width), textOrNull(blurHash));
}

std::size_t FFUploadedFile::hash(std::size_t seed) const noexcept {
    // The buffer goes in by its address, not its contents, so the cost doesn't grow with the file.
    // An absent name, size or blurHash hashes like an empty or zero one.
    return qHashMulti(seed, name.value_or(QString()), bytes.get(), height.value_or(0), width.value_or(0),
                      blurHash.value_or(QString()));
}

QString dateTimeRangeToString(const DateTimeRange &range) {
    // Both ends must be valid, but their order is not checked. Times from the epoch to one second
    // later give "0|1000".
    if (!range.start.isValid() || !range.end.isValid()) {
        throw std::invalid_argument("DateTimeRange: invalid date-time");
    }
    return intToText(range.start.toMSecsSinceEpoch()) + QLatin1Char('|') + intToText(range.end.toMSecsSinceEpoch());
}

std::optional<DateTimeRange> dateTimeRangeFromString(QStringView text) {
    const auto parts = text.split(u'|');
    if (parts.size() != 2) return std::nullopt;
    return DateTimeRange{dateTimeFromPart(parts[0]), dateTimeFromPart(parts[1])};
}

std::optional<LatLng> latLngFromString(QStringView text) {
    const auto parts = text.split(u',');
    if (parts.size() != 2) return std::nullopt;
    // Each part is trimmed, so "1.5, 20" is accepted. The numbers are not checked against the
    // range of real coordinates.
    const auto latitude = parseDouble(parts[0].trimmed());
    const auto longitude = parseDouble(parts[1].trimmed());
    if (!latitude || !longitude) throw std::invalid_argument("LatLng: FormatException: invalid double");
    return LatLng{*latitude, *longitude};
}

QString placeToString(const FFPlace &place) {
    Json object = Json::object();
    // The coordinate is stored as one text, "lat,lng", not as a nested object; placeFromString
    // reads it back the same way.
    object["latLng"] = place.latLng.serialize();
    object["name"] = place.name;
    object["address"] = place.address;
    object["city"] = place.city;
    object["state"] = place.state;
    object["country"] = place.country;
    object["zipCode"] = place.zipCode;
    try {
        return QString::fromStdString(object.dump());
    } catch (const std::exception &) {
        throw std::invalid_argument("FFPlace: text that is not valid UTF-8");
    }
}

FFPlace placeFromString(QStringView text) {
    constexpr const char *type = "FFPlace";
    const Json object = parseObject(text, type);
    FFPlace place;
    // A missing or null latLng keeps the default coordinate of a new FFPlace.
    if (const auto latLng = optionalText(object, type, "latLng")) {
        const auto coordinate = latLngFromString(*latLng);
        // latLngFromString reports a wrong number of parts by returning nothing, which is turned
        // into an exception here because this function has no empty result. A bad number inside a
        // part throws from there, with a reason that begins with "LatLng".
        if (!coordinate) throw std::invalid_argument("FFPlace: latLng is not a two-part coordinate");
        place.latLng = *coordinate;
    }
    place.name = optionalText(object, type, "name").value_or(QString());
    place.address = optionalText(object, type, "address").value_or(QString());
    place.city = optionalText(object, type, "city").value_or(QString());
    place.state = optionalText(object, type, "state").value_or(QString());
    place.country = optionalText(object, type, "country").value_or(QString());
    place.zipCode = optionalText(object, type, "zipCode").value_or(QString());
    return place;
}

} // namespace pdv
