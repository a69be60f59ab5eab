#pragma once

#include <QString>

namespace pdv {

/// `length` letters A-Z, each drawn on its own from the system's cryptographically secure source:
/// sale codes (8) and printer codes (6). A length of 0 or less gives the empty text.
[[nodiscard]] QString generateUppercaseCode(int length = 8);

} // namespace pdv
