#pragma once

// The one bridge between QString and nlohmann's JSON. Include this in .cpp files only: headers that need
// to name the type include <nlohmann/json_fwd.hpp> and use pdv::Json.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace nlohmann {

template <>
struct adl_serializer<QString> {
    template <class BasicJson>
    static void to_json(BasicJson &j, const QString &text) {
        j = text.toStdString();
    }
    template <class BasicJson>
    static void from_json(const BasicJson &j, QString &text) {
        text = QString::fromStdString(j.template get_ref<const std::string &>());
    }
};

} // namespace nlohmann

namespace pdv {
/// Keeps key order, tells 7 from 7.0 and writes 10.0 as a real.
using Json = nlohmann::ordered_json;

/// The deepest nesting of arrays and objects taken from outside input. Real messages stay far below it;
/// deeper values would overflow the stack in the recursive copies, comparisons and dumps of the library.
inline constexpr int kMaxJsonDepth = 64;

/// Whether the JSON text nests arrays and objects at most `maxDepth` deep (brackets inside strings don't
/// count). One pass over the bytes, with no allocation: it runs before the text is parsed.
[[nodiscard]] bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

/// Parses JSON that came from outside (a server, a file, a stored text): a discarded value when the text
/// is not JSON or nests deeper than kMaxJsonDepth. Never throws.
[[nodiscard]] Json parseOutsideJson(std::string_view text);

/// An integer from outside: a JSON integer, or a text of decimal digits with an optional "-", that fits
/// in 64 bits. Nothing for a real (1e300 included), a boolean, any other text or a number out of range,
/// so that no out-of-range real is ever converted.
[[nodiscard]] std::optional<qint64> jsonInteger(const Json &value);

} // namespace pdv
