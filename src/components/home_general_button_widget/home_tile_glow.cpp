#include "components/home_general_button_widget/home_tile_glow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pdv {

HomeTileGlowFrame homeTileGlowAt(double t) {
    const double clamped = std::clamp(t, 0.0, 1.0);
    const double rest = 1.0 - clamped;
    const double g = 1.0 - rest * rest * rest;
    // sin(π) is not exactly 0 in doubles: the glow must be truly gone at the end, not a hair visible.
    const double opacity = g >= 1.0 ? 0.0 : std::clamp(std::sin(g * std::numbers::pi) * 0.5, 0.0, 0.4);
    return {opacity, 20.0 * g, 4.0 * g};
}

} // namespace pdv
