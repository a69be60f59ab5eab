/*
 * Pins the values of the visual theme: width classes, named text styles, palette and product
 * typography, and the rules by which a style is overridden or turned into a QFont. Most style
 * checks go through describe, which flattens a style to family, size, weight and colour, so one
 * string comparison covers four fields. The override tests start from a theme style, fill a
 * TextStyleOverride and check which fields come from the base, which from the arguments and which
 * are dropped. Optional fields matter throughout, since an unset value means something other than
 * zero.
 */
#include "app_kit/theme/app_theme.h"
#include "app_kit/theme/text_style.h"
#include "ui/theme/tovra_typography.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pdv {
namespace {

TEST(DeviceSize, widthClassesAtTheirEdges) {
    // Each edge belongs to the wider class: 478.9 is Mobile and 479 is Tablet, 990.9 is Tablet and
    // 991 is Desktop. NaN compares false with every number, so it has no natural place in the
    // order and its class is pinned here.
    const struct {
        double width;
        DeviceSize expected;
    } cases[] = {
        {0, DeviceSize::Mobile},       {478.9, DeviceSize::Mobile},  {479, DeviceSize::Tablet},
        {990.9, DeviceSize::Tablet},   {991, DeviceSize::Desktop},   {4000, DeviceSize::Desktop},
        {std::nan(""), DeviceSize::Desktop},
        {std::numeric_limits<double>::infinity(), DeviceSize::Desktop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(getDeviceSize(c.width), c.expected);
    }
    EXPECT_EQ(deviceSizeText(DeviceSize::Tablet), QStringLiteral("DeviceSize.tablet"));
}

TEST(Typography, sameStylesOnEveryWidth) {
    // By the edges above, 400 is Mobile and 1200 is Desktop, so the comparison spans the narrowest
    // and the widest class.
    const TextStyle narrow = typography(getDeviceSize(400)).titleSmall;
    const TextStyle wide = typography(getDeviceSize(1200)).titleSmall;
    EXPECT_EQ(narrow, wide);
    EXPECT_EQ(narrow.family, QStringLiteral("Nunito"));
    EXPECT_EQ(narrow.pixelSize, 16.0);
    EXPECT_EQ(narrow.weight, 500);
    EXPECT_EQ(narrow.color, QColor(Qt::white));
}

// Unset fields stay visible: a missing size prints as -1, a missing weight or colour as "-". The
// colour is written alpha first. A family may contain a blank, so "Exo 2 24 700" reads as family
// "Exo 2", size 24, weight 700.
QString describe(const TextStyle &s) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(s.familyOrEmpty())
        .arg(s.pixelSize.value_or(-1))
        .arg(s.weight ? QString::number(*s.weight) : QStringLiteral("-"))
        .arg(s.color ? s.color->name(QColor::HexArgb).toUpper() : QStringLiteral("-"));
}

TEST(Typography, theThirteenNamedStyles) {
    const Typography &t = typography(DeviceSize::Desktop);
    const struct {
        // The rows refer to the styles inside t and copy nothing, so t has to outlive the table.
        const TextStyle &style;
        const char *expected;
    } cases[] = {
        {t.displayMedium, "Exo 45 600 #FF171A1C"},   {t.displaySmall, "Exo 36 600 #FF171A1C"},
        {t.headlineMedium, "Exo 28 500 #FF171A1C"},  {t.headlineSmall, "Exo 20 500 #FF171A1C"},
        {t.titleLarge, "Nunito 22 500 #FF171A1C"},   {t.titleMedium, "Nunito 18 500 #FFFFFFFF"},
        {t.titleSmall, "Nunito 16 500 #FFFFFFFF"},   {t.labelLarge, "Nunito 14 500 #FF57636C"},
        {t.labelMedium, "Nunito 12 500 #FF57636C"},  {t.labelSmall, "Nunito 11 500 #FF57636C"},
        {t.bodyLarge, "Nunito 16 - #FF171A1C"},      {t.bodyMedium, "Nunito 14 400 #FF171A1C"},
        {t.bodySmall, "Nunito 12 400 #FF171A1C"},
    };
    for (const auto &c : cases) EXPECT_EQ(describe(c.style), QString::fromLatin1(c.expected));
    // Without a weight, the font falls back to the family's regular weight.
    EXPECT_EQ(t.bodyLarge.font().weight(), QFont::Normal);
}

TEST(AppTheme, paletteInDeclarationOrder) {
    const QColor colors[] = {
        AppTheme::primary(),      AppTheme::secondary(),         AppTheme::tertiary(),
        AppTheme::alternate(),    AppTheme::primaryText(),       AppTheme::secondaryText(),
        AppTheme::primaryBackground(), AppTheme::secondaryBackground(), AppTheme::accent1(),
        AppTheme::accent2(),      AppTheme::accent3(),           AppTheme::accent4(),
        AppTheme::success(),      AppTheme::warning(),           AppTheme::error(),
        AppTheme::info(),         AppTheme::customColor1(),      AppTheme::customColor2(),
        AppTheme::subText(),
    };
    const char *expected[] = {
        "#ff003366", "#ff530ca3", "#ff006699", "#ff8338ec", "#ff171a1c", "#ff57636c", "#ffeeeef5",
        "#ff91b4c6", "#ffb4dd2b", "#ffc34848", "#ff61bbe8", "#ff057cb8", "#ff14ae5c", "#ffdba02f",
        "#ffc34848", "#ffffffff", "#5691b4c6", "#ffdae5ee", "#ff6d6e74",
    };
    // The loop below uses one index for both arrays, so a length mismatch must stop the test
    // before it reads past the shorter one.
    ASSERT_EQ(std::size(colors), std::size(expected));
    for (size_t i = 0; i < std::size(colors); ++i) {
        // HexArgb gives lower-case digits with alpha first. Entry 16, customColor1, is
        // "#5691b4c6": alpha 0x56 over the same red, green and blue as secondaryBackground.
        EXPECT_EQ(colors[i].name(QColor::HexArgb), QString::fromLatin1(expected[i])) << i;
    }
    EXPECT_EQ(AppTheme::titleLargeFamily(), QStringLiteral("Nunito"));
    EXPECT_EQ(AppTheme::displayMediumFamily(), QStringLiteral("Exo"));
}

TEST(TovraTypography, productStyles) {
    EXPECT_EQ(describe(TovraTypography::titlePrimary()), QStringLiteral("Exo 2 24 700 #FF530CA3"));
    EXPECT_EQ(describe(TovraTypography::titleAccent()), QStringLiteral("Exo 2 24 700 #FFADDE0B"));
    EXPECT_EQ(TovraTypography::bodyBoldBlackExo(), TovraTypography::subtitle());
    EXPECT_EQ(describe(TovraTypography::bodyRegularBlackTransparentExo()), QStringLiteral("Exo 2 14 500 #70171A1C"));
    // The button text carries no colour of its own, which differs from carrying black or white.
    EXPECT_FALSE(TovraTypography::baseButtonText().color.has_value());
    EXPECT_EQ(describe(TovraTypography::sansLightWhite()), QStringLiteral("Inter 14 400 #FFFFFFFF"));
    EXPECT_EQ(describe(TovraTypography::sansBoldBlackTransparent()), QStringLiteral("Inter 14 700 #70171A1C"));
}

TEST(TextStyleHelper, bundledFontKeepsTheBaseSizeWeightAndColour) {
    TextStyleOverride args;
    args.useGoogleFonts = true;
    args.fontFamily = QStringLiteral("Nunito");
    // Zero is a given value here, not a missing one: the result must hold 0.0 instead of an empty
    // optional.
    args.letterSpacing = 0;
    const TextStyle out = TextStyleHelper::override(AppTheme::labelMedium(), args);
    EXPECT_EQ(describe(out), QStringLiteral("Nunito 12 500 #FF57636C"));
    EXPECT_EQ(out.letterSpacing, 0.0);
}

TEST(TextStyleHelper, bundledFontTakesTheGivenWeightAndDropsTheBaseLineHeight) {
    TextStyle base = AppTheme::headlineSmall();
    // Line height and decoration are set on the base only, so that their absence from the result
    // shows they were dropped.
    base.lineHeight = 1.5;
    base.decoration = TextDecoration::Underline;
    TextStyleOverride args;
    args.useGoogleFonts = true;
    args.fontFamily = QStringLiteral("Exo 2");
    args.fontWeight = 700;
    args.color = QColor(0xEE, 0xEE, 0xF5);
    const TextStyle out = TextStyleHelper::override(base, args);
    // Size 20 is what remains of headlineSmall; its weight 500 gives way to 700 and its colour to
    // the one passed.
    EXPECT_EQ(describe(out), QStringLiteral("Exo 2 20 700 #FFEEEEF5"));
    EXPECT_FALSE(out.lineHeight.has_value());
    EXPECT_FALSE(out.decoration.has_value());
}

TEST(TextStyleHelper, withoutFontOnlyTheGivenArgumentsChange) {
    const TextStyle base = AppTheme::bodyMedium();
    TextStyleOverride args;
    args.color = QColor(Qt::white);
    TextStyle out = TextStyleHelper::override(base, args);
    EXPECT_EQ(out.color, QColor(Qt::white));
    // Putting the base colour back lets a single comparison prove that no other field moved.
    out.color = base.color;
    EXPECT_EQ(out, base);
}

TEST(TextStyleHelper, givenFontReplacesTheFamily) {
    TextStyle font;
    font.family = QStringLiteral("Exo");
    // The font's own weight of 300 does not come through: the result keeps 400 and size 12 from
    // bodySmall, and takes only family and line height from the font.
    font.weight = 300;
    font.lineHeight = 2;
    TextStyleOverride args;
    args.font = font;
    const TextStyle out = TextStyleHelper::override(AppTheme::bodySmall(), args);
    EXPECT_EQ(describe(out), QStringLiteral("Exo 12 400 #FF171A1C"));
    EXPECT_EQ(out.lineHeight, 2.0);
}

TEST(TextStyleHelper, readsTheQmlArguments) {
    // Two entries must have no effect: a key the reader does not know, and a letterSpacing whose
    // text "wide" is no number and therefore leaves the field unset.
    const TextStyleOverride o = TextStyleHelper::overrideFromMap({
        {QStringLiteral("useGoogleFonts"), true},
        {QStringLiteral("fontFamily"), QStringLiteral("Exo")},
        {QStringLiteral("fontSize"), 18},
        {QStringLiteral("fontWeight"), 600},
        {QStringLiteral("fontStyle"), QStringLiteral("italic")},
        {QStringLiteral("decoration"), QStringLiteral("lineThrough")},
        {QStringLiteral("color"), QColor(Qt::red)},
        {QStringLiteral("unknown"), 1},
        {QStringLiteral("letterSpacing"), QStringLiteral("wide")},
    });
    EXPECT_TRUE(o.useGoogleFonts);
    EXPECT_EQ(o.fontFamily, QStringLiteral("Exo"));
    EXPECT_EQ(o.fontSize, 18.0);
    EXPECT_EQ(o.fontWeight, 600);
    EXPECT_EQ(o.italic, true);
    EXPECT_EQ(o.decoration, TextDecoration::LineThrough);
    EXPECT_EQ(o.color, QColor(Qt::red));
    EXPECT_FALSE(o.letterSpacing.has_value());
}

TEST(TextStyle, fontCarriesWhatIsSet) {
    TextStyle s = TovraTypography::titlePrimary();
    s.letterSpacing = 1.5;
    s.italic = true;
    s.decoration = TextDecoration::Underline;
    const QFont f = s.font();
    // The family has to arrive as one entry, with the "2" as part of the name and not as a size.
    EXPECT_EQ(f.families(), QStringList{QStringLiteral("Exo 2")});
    EXPECT_EQ(f.pixelSize(), 24);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_EQ(f.letterSpacing(), 1.5);
    // Absolute spacing makes 1.5 a distance in pixels; with percentage spacing the same number
    // would squeeze the letters almost together.
    EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing);
}

} // namespace
} // namespace pdv
