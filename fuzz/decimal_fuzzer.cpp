// Decimal text as typed or sent: a value that parses prints back to text that parses to the same value.
#include "shared/helpers/decimal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto parsed = pdv::Decimal::parse(text);
    if (!parsed) return 0;
    const auto again = pdv::Decimal::parse(parsed->toString());
    if (!again || *again != *parsed) std::abort();
    (void)parsed->toFixed(2);
    (void)parsed->toDouble();
    (void)parsed->toInt64Clamped();
    return 0;
}
