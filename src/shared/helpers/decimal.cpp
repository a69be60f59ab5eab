#include "shared/helpers/decimal.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace pdv {

using boost::multiprecision::cpp_int;

// The unscaled integer of a value too large for 64 bits.
struct Decimal::Big {
    cpp_int value;
};

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Powers of ten that fit in 64 bits: 10^0 .. 10^18.
constexpr int kMaxSmallPow10 = 18;
constexpr std::int64_t kPow10[kMaxSmallPow10 + 1] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

bool checkedAdd(std::int64_t a, std::int64_t b, std::int64_t &out) {
    // Tested before adding, because signed overflow is undefined. With b = 1 only a = kInt64Max is
    // refused.
    if ((b > 0 && a > kInt64Max - b) || (b < 0 && a < kInt64Min - b)) return false;
    out = a + b;
    return true;
}

bool checkedSub(std::int64_t a, std::int64_t b, std::int64_t &out) {
    // The bounds themselves cannot overflow, since b has the opposite sign. For 0 - INT64_MIN the
    // bound is kInt64Max + kInt64Min = -1, and 0 > -1 refuses it.
    if ((b < 0 && a > kInt64Max + b) || (b > 0 && a < kInt64Min + b)) return false;
    out = a - b;
    return true;
}

bool checkedMul(std::int64_t a, std::int64_t b, std::int64_t &out) {
    if (a == 0 || b == 0) {
        out = 0;
        return true;
    }
    // The sign cases pick the limit the product could cross, and kInt64Min is divided only by a
    // positive number because kInt64Min / -1 would itself overflow. For -1 * INT64_MIN the test is
    // b < -kInt64Max, which refuses it.
    if (a > 0) {
        if (b > 0 ? a > kInt64Max / b : b < kInt64Min / a) return false;
    } else {
        if (b > 0 ? a < kInt64Min / b : b < kInt64Max / a) return false;
    }
    out = a * b;
    return true;
}

// a * 10^n within 64 bits, or false.
bool checkedScaleUp(std::int64_t a, int n, std::int64_t &out) {
    // Past 18 the table ends, and 10^19 already exceeds 64 bits, so only zero can be scaled that
    // far. n must not be negative.
    if (n > kMaxSmallPow10) {
        if (a != 0) return false;
        out = 0;
        return true;
    }
    return checkedMul(a, kPow10[n], out);
}

// n must be zero or more: the cast would turn a negative one into a huge exponent.
cpp_int pow10(int n) { return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(n)); }

bool fitsInt64(const cpp_int &value) { return value >= kInt64Min && value <= kInt64Max; }

// Digits of the magnitude of a 64-bit value, INT64_MIN included.
std::string magnitudeDigits(std::int64_t small) {
    const auto bits = static_cast<std::uint64_t>(small);
    // Negating in unsigned arithmetic wraps instead of overflowing, so INT64_MIN gives 2^63.
    const std::uint64_t magnitude = small < 0 ? 0 - bits : bits;
    return std::to_string(magnitude);
}

// Adds the sign and the decimal point to the digits of a magnitude.
std::string placePoint(std::string digits, bool negative, int scale, int places) {
    // Digits "5" at scale 3 are padded to "0005" and become "0.005".
    if (scale > 0) {
        const auto needed = static_cast<std::size_t>(scale) + 1;   // at least one digit before the point
        if (digits.size() < needed) digits.insert(0, needed - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    }
    // Pads only, never cuts: "12.5" with 2 places becomes "12.50", and "3" first gets its point
    // and then becomes "3.00".
    if (places > scale) {
        if (scale == 0) digits.push_back('.');
        digits.append(static_cast<std::size_t>(places - scale), '0');
    }
    // The sign goes in last, so that it is neither counted as a digit nor left behind the padding
    // zeros.
    if (negative) digits.insert(0, 1, '-');
    return digits;
}

} // namespace

// Reaches the private representation for the free functions of this file.
struct DecimalAccess {
    // Gives the integer without its scale, so callers must align or combine the scales themselves.
    static cpp_int unscaled(const Decimal &d) { return d.m_big ? d.m_big->value : cpp_int(d.m_small); }

    static Decimal small(std::int64_t unscaled, int scale) {
        // Normalises: 1250 at scale 2 becomes 125 at scale 1. Zero divides evenly until its scale
        // is 0, so 0.00 and 0 are stored alike. The scale must not be negative here; big takes
        // those.
        while (scale > 0 && unscaled % 10 == 0) {
            unscaled /= 10;
            --scale;
        }
        Decimal d;
        d.m_small = unscaled;
        d.m_scale = unscaled == 0 ? 0 : scale;
        return d;
    }

    static Decimal big(cpp_int unscaled, int scale) {
        // 5 at scale -2 becomes 500 at scale 0.
        if (scale < 0) {
            unscaled *= pow10(-scale);
            scale = 0;
        }
        if (unscaled.is_zero()) return Decimal();
        while (scale > 0) {
            cpp_int quotient;
            cpp_int remainder;
            boost::multiprecision::divide_qr(unscaled, cpp_int(10), quotient, remainder);
            if (!remainder.is_zero()) break;
            unscaled = std::move(quotient);
            --scale;
        }
        // This must follow the stripping, which can bring a value back into range: 10^19 at scale
        // 1 becomes 10^18 at scale 0. Keeping such a value in m_big would make it unequal to the
        // same number held inline.
        if (fitsInt64(unscaled)) return small(unscaled.convert_to<std::int64_t>(), scale);
        Decimal d;
        d.m_big = std::make_shared<const Decimal::Big>(Decimal::Big{std::move(unscaled)});
        d.m_scale = scale;
        return d;
    }

    // Plain notation with at least `places` decimals.
    static std::string text(const Decimal &d, int places) {
        if (!d.m_big) return placePoint(magnitudeDigits(d.m_small), d.m_small < 0, d.m_scale, places);
        // The digits are taken from the magnitude, because a "-" in the string would upset the
        // padding in placePoint.
        const cpp_int magnitude = abs(d.m_big->value);
        return placePoint(magnitude.str(), d.m_big->value.sign() < 0, d.m_scale, places);
    }

    static bool isSmall(const Decimal &d) { return !d.m_big; }
    static std::int64_t smallValue(const Decimal &d) { return d.m_small; }
};

namespace {

// Both unscaled integers brought to the larger of the two scales.
struct Aligned {
    cpp_int a;
    cpp_int b;
    int scale;
};

Aligned alignBig(const Decimal &a, const Decimal &b) {
    const int scale = std::max(a.scale(), b.scale());
    cpp_int x = DecimalAccess::unscaled(a);
    cpp_int y = DecimalAccess::unscaled(b);
    // For 1.5 and 0.25 the common scale is 2: 15 becomes 150 and 25 stays, and at most one side is
    // multiplied.
    if (a.scale() < scale) x *= pow10(scale - a.scale());
    if (b.scale() < scale) y *= pow10(scale - b.scale());
    return {std::move(x), std::move(y), scale};
}

// Both operands as 64-bit integers at the larger scale, when they fit.
bool alignSmall(const Decimal &a, const Decimal &b, std::int64_t &x, std::int64_t &y, int &scale) {
    if (!DecimalAccess::isSmall(a) || !DecimalAccess::isSmall(b)) return false;
    // The larger scale keeps both shifts at zero or more, as checkedScaleUp needs. On false, x and
    // y may be only partly set, so callers start again from the operands with alignBig.
    scale = std::max(a.scale(), b.scale());
    return checkedScaleUp(DecimalAccess::smallValue(a), scale - a.scale(), x) &&
           checkedScaleUp(DecimalAccess::smallValue(b), scale - b.scale(), y);
}

} // namespace

Decimal::Decimal(std::int64_t unscaled, int scale) {
    // A negative scale multiplies, which may leave the 64-bit range, so it takes the big road; a
    // product that fits still ends up inline.
    if (scale < 0) {
        *this = DecimalAccess::big(cpp_int(unscaled), scale);
    } else {
        *this = DecimalAccess::small(unscaled, scale);
    }
}

std::optional<Decimal> Decimal::fromDouble(double value, int places) {
    if (!std::isfinite(value)) return std::nullopt;
    places = std::max(places, 0);
    if (value == 0) return Decimal();
    // value = mantissa * 2^exponent exactly, with a 53-bit integer mantissa.
    int exponent = 0;
    // The fraction has a magnitude from 0.5 up to 1, so scaling it by 2^53 gives a whole number
    // and the cast loses nothing.
    const double fraction = std::frexp(value, &exponent);
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    exponent -= 53;

    const bool negative = mantissa < 0;
    auto magnitude = static_cast<std::uint64_t>(negative ? -mantissa : mantissa);
    if (exponent < 0) {
        // Trailing zero bits carry nothing; dropping them lets more fractions (0.125) take the 64-bit road.
        const int zeros = std::min(std::countr_zero(magnitude), -exponent);
        // The shift stops when the exponent reaches 0. For 8.0 the mantissa is 2^52 with exponent
        // -49, so 49 of its 52 zero bits go, leaving 8 * 2^0 for the whole-amount branch below.
        magnitude >>= zeros;
        exponent += zeros;
    }
    // Prices, quantities and fractions mostly fit in 64 bits: magnitude * 10^places < 2^63.
    if (exponent < 0 && places <= kMaxSmallPow10 &&
        magnitude <= static_cast<std::uint64_t>(kInt64Max / kPow10[places])) {
        // 0.125 arrives as magnitude 1 and exponent -3. With 2 places, 100 >> 3 is 12 and bit 2 of
        // 100 is set, so the quotient is 13 and the result 0.13.
        const std::uint64_t scaledSmall = magnitude * static_cast<std::uint64_t>(kPow10[places]);
        const auto k = static_cast<unsigned>(-exponent);
        // Dividing by 2^k: the dropped part is at least half exactly when bit k-1 is set.
        // Beyond 63 bits of shift everything, the half included, is dropped: scaledSmall < 2^63.
        const std::uint64_t quotient = k < 64 ? (scaledSmall >> k) + ((scaledSmall >> (k - 1)) & 1U) : 0;
        const auto value = static_cast<std::int64_t>(quotient);
        // The rounding was done on the magnitude, so restoring the sign only now sends halves away
        // from zero: -0.125 gives -0.13.
        return DecimalAccess::small(negative ? -value : value, places);
    }
    // Whole amounts (25.0, most prices) too: magnitude * 2^exponent * 10^places, when that fits.
    if (exponent >= 0 && exponent < 63 && places <= kMaxSmallPow10 &&
        magnitude <= (static_cast<std::uint64_t>(kInt64Max) >> exponent)) {
        const std::uint64_t whole = magnitude << exponent;
        // The shift was checked above; this checks the second factor. 25.0 with 2 places becomes
        // 2500 at scale 2, which small reduces to 25.
        if (whole <= static_cast<std::uint64_t>(kInt64Max / kPow10[places])) {
            const auto value = static_cast<std::int64_t>(whole * static_cast<std::uint64_t>(kPow10[places]));
            return DecimalAccess::small(negative ? -value : value, places);
        }
    }
    cpp_int scaled = cpp_int(magnitude) * pow10(places);
    if (exponent >= 0) {
        scaled <<= static_cast<unsigned>(exponent);
    } else {
        // Dividing by 2^k: the dropped part is at least half exactly when bit k-1 is set.
        const auto k = static_cast<unsigned>(-exponent);
        // Read before the shift, which discards this bit.
        const bool roundUp = boost::multiprecision::bit_test(scaled, k - 1);
        scaled >>= k;
        if (roundUp) ++scaled;
    }
    if (negative) scaled = -scaled;
    return DecimalAccess::big(std::move(scaled), places);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::string digits;
    digits.reserve(text.size());
    std::size_t scale = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (const char c : text) {
        // A second point fails this test and the digit test, so the text is refused.
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            // Kept apart from digits, which stays empty for "0.00": that is a valid zero, while
            // "-" or "." alone is not a number.
            anyDigit = true;
            // Leading zeros carry nothing: skipping them here keeps the scan linear.
            if (!digits.empty() || c != '0') digits.push_back(c);
            // Counts skipped zeros too: "0.005" leaves digits "5" with scale 3.
            if (seenPoint) ++scale;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (digits.empty()) return Decimal();
    // Trailing zeros of the fraction carry nothing either.
    while (scale > 0 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    // Also keeps the later casts of scale to int in range.
    if (digits.size() > kMaxParsedDigits || scale > kMaxParsedDigits) return std::nullopt;
    // Eighteen digits are below 10^18 and so fit, which is why the result of from_chars needs no
    // check.
    if (digits.size() <= static_cast<std::size_t>(kMaxSmallPow10)) {
        std::int64_t value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return DecimalAccess::small(negative ? -value : value, int(scale));
    }
    // Eighteen digits at a time: a big-integer step per chunk rather than per digit.
    cpp_int value;
    std::size_t at = 0;
    // The odd-sized chunk comes first so that the rest are full: 40 digits split into 4, 18 and
    // 18, while 36 start with a full 18.
    std::size_t chunk = digits.size() % kMaxSmallPow10;
    if (chunk == 0) chunk = kMaxSmallPow10;
    while (at < digits.size()) {
        std::int64_t part = 0;
        std::from_chars(digits.data() + at, digits.data() + at + chunk, part);
        // Multiplying by the chunk's full width keeps any zeros at its start.
        value = value * kPow10[chunk] + part;
        at += chunk;
        chunk = kMaxSmallPow10;
    }
    if (negative) value = -value;
    return DecimalAccess::big(std::move(value), int(scale));
}

int Decimal::signum() const noexcept {
    if (m_big) return m_big->value.sign();
    return (m_small > 0) - (m_small < 0);
}

Decimal Decimal::roundedTo(int places) const {
    places = std::max(places, 0);
    // Nothing to drop, and no padding is stored: 1.5 rounded to 2 places keeps scale 1.
    if (m_scale <= places) return *this;
    const int drop = m_scale - places;
    if (!m_big && drop <= kMaxSmallPow10) {
        const std::int64_t divisor = kPow10[drop];
        std::int64_t quotient = m_small / divisor;
        const std::int64_t remainder = m_small % divisor;
        // |remainder| < 10^18, so doubling it stays within 64 bits.
        const std::int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
        // The direction comes from m_small because the quotient may be 0. For -0.005 to 2 places,
        // -5 / 10 gives 0 with remainder -5; twice is 10, so the quotient becomes -1, that is
        // -0.01.
        if (twice >= divisor) quotient += m_small < 0 ? -1 : 1;
        return DecimalAccess::small(quotient, places);
    }
    const cpp_int divisor = pow10(drop);
    cpp_int quotient;
    cpp_int remainder;
    boost::multiprecision::divide_qr(DecimalAccess::unscaled(*this), divisor, quotient, remainder);
    if (2 * abs(remainder) >= divisor) quotient += signum();
    return DecimalAccess::big(std::move(quotient), places);
}

double Decimal::toDouble() const {
    // Going through the exact text leaves a single rounding, done by from_chars; dividing a
    // converted integer by a power of ten could round more than once.
    const std::string text = toString();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars leaves value untouched in this case, so the result has to be chosen here.
    if (error == std::errc::result_out_of_range) {
        // Beyond the double's range: too large when the magnitude reaches 1, too small otherwise.
        const bool tooLarge = *this >= Decimal(1) || *this <= Decimal(-1);
        const double magnitude = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
        return signum() < 0 ? -magnitude : magnitude;
    }
    return value;
}

std::string Decimal::toString() const { return DecimalAccess::text(*this, 0); }

std::string Decimal::toFixed(int places) const {
    places = std::max(places, 0);
    // Rounding first leaves at most `places` decimals, so text only has to pad. -0.001 with 2
    // places rounds to zero and prints "0.00" without a sign.
    return DecimalAccess::text(roundedTo(places), places);
}

std::int64_t Decimal::toInt64Clamped() const {
    // A 64-bit magnitude is below 10^19, so from scale 19 on the integer part is 0 and the table
    // is not read past its end.
    if (!m_big) return m_scale <= kMaxSmallPow10 ? m_small / kPow10[m_scale] : 0;
    // Divided before clamping, because a big value can have a small integer part: 10^19 + 1 at
    // scale 1 gives 10^18.
    const cpp_int integer = m_big->value / pow10(m_scale);   // truncates toward zero
    if (integer > kInt64Max) return kInt64Max;
    if (integer < kInt64Min) return kInt64Min;
    return integer.convert_to<std::int64_t>();
}

std::size_t Decimal::hash() const noexcept {
    // Normalised values are equal exactly when their representations are, so hashing those agrees with ==.
    std::size_t seed = std::hash<std::int32_t>{}(m_scale);
    std::size_t h = 0;
    if (m_big) {
        const auto &backend = m_big->value.backend();
        for (unsigned i = 0; i < backend.size(); ++i) {
            h = (h * 1099511628211ULL) ^ std::hash<boost::multiprecision::limb_type>{}(backend.limbs()[i]);
        }
        // The limbs hold only the magnitude, so the sign is mixed in separately to tell a value
        // from its negation.
        h ^= static_cast<std::size_t>(m_big->value.sign() < 0);
    } else {
        h = std::hash<std::int64_t>{}(m_small);
    }
    // Mixing in the scale separates values with the same integer, such as 15 and 1.5.
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

Decimal Decimal::operator-() const {
    // -INT64_MIN does not fit in 64 bits, so that one inline value takes the big road.
    if (!m_big && m_small != kInt64Min) return DecimalAccess::small(-m_small, m_scale);
    return DecimalAccess::big(-DecimalAccess::unscaled(*this), m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    int scale = 0;
    std::int64_t sum = 0;
    // 1.5 + 0.5 adds 15 and 5 at scale 1, and small turns 20 into 2 at scale 0.
    if (alignSmall(a, b, x, y, scale) && checkedAdd(x, y, sum)) return DecimalAccess::small(sum, scale);
    Aligned aligned = alignBig(a, b);
    return DecimalAccess::big(aligned.a + aligned.b, aligned.scale);
}

Decimal operator-(const Decimal &a, const Decimal &b) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    int scale = 0;
    std::int64_t difference = 0;
    if (alignSmall(a, b, x, y, scale) && checkedSub(x, y, difference)) return DecimalAccess::small(difference, scale);
    Aligned aligned = alignBig(a, b);
    return DecimalAccess::big(aligned.a - aligned.b, aligned.scale);
}

Decimal operator*(const Decimal &a, const Decimal &b) {
    // Scales add, so no alignment is needed: 1.5 * 0.2 is 15 * 2 = 30 at scale 2, stored as 3 at
    // scale 1.
    const int scale = a.scale() + b.scale();
    std::int64_t product = 0;
    if (DecimalAccess::isSmall(a) && DecimalAccess::isSmall(b) &&
        checkedMul(DecimalAccess::smallValue(a), DecimalAccess::smallValue(b), product)) {
        return DecimalAccess::small(product, scale);
    }
    return DecimalAccess::big(DecimalAccess::unscaled(a) * DecimalAccess::unscaled(b), scale);
}

bool operator==(const Decimal &a, const Decimal &b) noexcept {
    // Different scales prove different values only because both sides are normalised.
    if (a.m_scale != b.m_scale) return false;
    if (!a.m_big && !b.m_big) return a.m_small == b.m_small;
    if (a.m_big && b.m_big) return a.m_big->value == b.m_big->value;
    return false;   // a big value never fits in 64 bits, a small one always does
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) {
    const int sa = a.signum();
    const int sb = b.signum();
    // Differing signs settle the order without scaling either operand.
    if (sa != sb) return sa <=> sb;
    std::int64_t x = 0;
    std::int64_t y = 0;
    int scale = 0;
    if (alignSmall(a, b, x, y, scale)) return x <=> y;
    const Aligned aligned = alignBig(a, b);
    const int c = aligned.a.compare(aligned.b);
    return c <=> 0;
}

} // namespace pdv
