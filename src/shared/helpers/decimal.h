#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pdv {

/// An exact decimal number of any size (an unscaled integer and a count of decimal places), so that sums
/// of money carry no binary rounding error.
///
/// Every value is kept normalised: no trailing zero after the point and never a negative scale, so 1.5
/// and 1.50 are the same value and compare, hash and print alike. The unscaled integer lives inline
/// while it fits in 64 bits and in a shared heap big integer beyond that, which keeps the usual amounts
/// free of allocations and the big-integer library out of this header.
class Decimal {
public:
    /// Zero.
    Decimal() = default;
    /// unscaled / 10^scale; a negative scale multiplies by a power of ten.
    explicit Decimal(std::int64_t unscaled, int scale = 0);

    /// The double's exact binary value rounded to `places` decimals, halves away from zero (0.125 gives
    /// 0.13 while 1.005, whose binary value lies just below the half, gives 1.00). Nothing for NaN or an
    /// infinity. A negative `places` counts as 0.
    [[nodiscard]] static std::optional<Decimal> fromDouble(double value, int places);
    /// The most significant digits, and decimal places, that parse takes: far beyond any amount, and a
    /// bound on the work that a hostile text can cause.
    static constexpr std::size_t kMaxParsedDigits = 1'000;
    /// Plain decimal text: an optional "-", digits, optionally "." and digits ("-12.50", "3", "0.125").
    /// Nothing for any other text, nor beyond kMaxParsedDigits significant digits or decimal places (leading
    /// zeros and trailing zeros of the fraction don't count). Linear in the length of the text.
    [[nodiscard]] static std::optional<Decimal> parse(std::string_view text);

    /// Decimal places of the normalised value (1.50 has 1).
    [[nodiscard]] int scale() const noexcept { return m_scale; }
    /// -1, 0 or 1.
    [[nodiscard]] int signum() const noexcept;
    [[nodiscard]] bool isZero() const noexcept { return !m_big && m_small == 0; }

    /// Rounded to `places` decimals, halves away from zero (-0.005 gives -0.01).
    [[nodiscard]] Decimal roundedTo(int places) const;
    /// The double nearest to the value; ±infinity beyond the double's range.
    [[nodiscard]] double toDouble() const;
    /// The exact value in plain notation ("-1234.005", "0").
    [[nodiscard]] std::string toString() const;
    /// Rounded as roundedTo(places) and written with exactly `places` decimals ("12.50", "0.00").
    [[nodiscard]] std::string toFixed(int places) const;
    /// The integer part (toward zero), clamped to the 64-bit range.
    [[nodiscard]] std::int64_t toInt64Clamped() const;
    /// Equal for values that compare equal.
    [[nodiscard]] std::size_t hash() const noexcept;

    [[nodiscard]] Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) noexcept;
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    struct Big;
    friend struct DecimalAccess;

    std::int64_t m_small = 0;          // the unscaled integer when m_big is null
    std::shared_ptr<const Big> m_big;  // the unscaled integer when it does not fit in 64 bits
    std::int32_t m_scale = 0;
};

} // namespace pdv

template <>
struct std::hash<pdv::Decimal> {
    std::size_t operator()(const pdv::Decimal &value) const noexcept { return value.hash(); }
};
