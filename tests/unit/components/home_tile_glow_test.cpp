#include "components/home_general_button_widget/home_tile_glow.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

struct GlowCase {
    double t;
    double opacity;
    double blur;
    double spread;
};

// The time is eased (ease-out cubic) before the curve: at t 0.5 the glow is already at g 0.875.
TEST(HomeTileGlow, swellsAndFadesWithinTheAnimation) {
    const GlowCase cases[] = {
        {0.0, 0.0, 0.0, 0.0},
        {0.2, 0.4, 20 * 0.488, 4 * 0.488},         // sin(g·π)·0.5 ≈ 0.4996, held at 0.4
        {0.5, 0.191342, 17.5, 3.5},               // sin(0.875π)·0.5
        {0.9, 0.001571, 20 * 0.999, 4 * 0.999},   // almost gone
        {1.0, 0.0, 20.0, 4.0},                    // invisible at its end, at full size
        {-0.5, 0.0, 0.0, 0.0},
        {1.5, 0.0, 20.0, 4.0},
    };
    for (const GlowCase &c : cases) {
        const HomeTileGlowFrame frame = homeTileGlowAt(c.t);
        EXPECT_NEAR(frame.opacity, c.opacity, 1e-5) << "t " << c.t;
        EXPECT_NEAR(frame.blur, c.blur, 1e-9) << "t " << c.t;
        EXPECT_NEAR(frame.spread, c.spread, 1e-9) << "t " << c.t;
    }
    EXPECT_EQ(homeTileGlowAt(1.0).opacity, 0.0);
}

} // namespace
} // namespace pdv
