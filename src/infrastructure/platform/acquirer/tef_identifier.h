#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace pdv {

/// A Stone order id from 8 random bytes, most significant first, reduced modulo 2^63 - 1 with 0 taken
/// as 1: the decimal text of an integer from 1 to 2^63 - 2, which the terminal reads as its order id.
[[nodiscard]] QString stoneTefIdentifierFromBytes(const std::array<std::uint8_t, 8> &bytes);
/// A Stone order id drawn from the system's cryptographically secure source.
[[nodiscard]] QString generateStoneTefIdentifier();
/// A Cielo or PagBank reference: 10 characters of [A-Za-z0-9], each drawn uniformly and on its own from
/// the system's cryptographically secure source.
[[nodiscard]] QString generateAlphanumericTefIdentifier();

} // namespace pdv
