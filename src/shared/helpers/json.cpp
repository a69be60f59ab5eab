/*
 * Screens JSON text before it is parsed and reads integers out of parsed values. A linear bracket
 * count runs first, and text that passes it goes to the library's parser, called with exceptions
 * off so that bad syntax comes back as a discarded value.
 */
#include "shared/helpers/json.h"

#include <charconv>
#include <limits>

namespace pdv {

bool jsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash shields exactly one character, so an escaped quote doesn't end the
            // string, while the quote after an escaped backslash does.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With maxDepth 2, "[[1]]" reaches 2 and passes; "[[[" stops at its third bracket,
            // leaving the rest unread.
            if (++depth > maxDepth) return false;
            break;
        case ']':
        case '}':
            // Unbalanced closers make the text invalid; the parser refuses it.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return true;
}

Json parseOutsideJson(std::string_view text) {
    if (!jsonDepthWithin(text)) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::optional<qint64> jsonInteger(const Json &value) {
    // Tested first because the library's is_number_integer() is also true for unsigned values:
    // 9223372036854775808 would otherwise be converted to a negative number.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_string()) return std::nullopt;
    const std::string &text = value.get_ref<const std::string &>();
    const char *begin = text.data();
    const char *end = begin + text.size();
    // from_chars takes a leading "-" but no "+" and no blanks: exactly the decimal text accepted here.
    if (begin == end || (*begin == '-' && end - begin == 1)) return std::nullopt;
    qint64 parsed = 0;
    const auto result = std::from_chars(begin, end, parsed, 10);
    // Both tests are needed: "12a" parses as 12 without an error but stops before the end, while a
    // number too large sets the error.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return parsed;
}

} // namespace pdv
