// JSON from a server or a stored text, as the sync stream, the socket and the record readers take it:
// whatever the bytes, parsing, the integer rule and the recursive operations that follow stay in bounds.
#include "shared/helpers/json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const pdv::Json value = pdv::parseOutsideJson(text);
    if (value.is_discarded()) return 0;
    const pdv::Json copy = value;   // recursive: the depth limit must hold
    (void)copy.dump();
    if (value.is_object()) {
        for (const auto &[key, member] : value.items()) (void)pdv::jsonInteger(member);
    } else {
        (void)pdv::jsonInteger(value);
    }
    return 0;
}
