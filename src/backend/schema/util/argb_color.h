#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace pdv {

/// A colour as one 32-bit ARGB value, so records and domain code carry colours without a Qt GUI header.
struct ArgbColor {
    std::uint32_t argb = 0xff000000u;

    [[nodiscard]] static constexpr ArgbColor fromArgb(int a, int r, int g, int b) noexcept {
        return {(std::uint32_t(a & 0xff) << 24) | (std::uint32_t(r & 0xff) << 16) | (std::uint32_t(g & 0xff) << 8) |
                std::uint32_t(b & 0xff)};
    }
    [[nodiscard]] constexpr int alpha() const noexcept { return int((argb >> 24) & 0xff); }
    [[nodiscard]] constexpr int red() const noexcept { return int((argb >> 16) & 0xff); }
    [[nodiscard]] constexpr int green() const noexcept { return int((argb >> 8) & 0xff); }
    [[nodiscard]] constexpr int blue() const noexcept { return int(argb & 0xff); }

    friend constexpr bool operator==(ArgbColor a, ArgbColor b) noexcept { return a.argb == b.argb; }
};

/// Reads CSS colour text: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (alpha last), rgb()/rgba(), hsl()/hsla()
/// and the CSS colour names. Nothing for text that is none of these.
[[nodiscard]] std::optional<ArgbColor> colorFromCssString(QStringView text);

/// Lower-case CSS hex: "#rrggbb", then "aa" unless opaque; one digit per pair when every pair, alpha
/// included, is a doubled digit ("#036" for an opaque #003366).
[[nodiscard]] QString colorToCssString(ArgbColor color);

} // namespace pdv
