#include "backend/schema/util/argb_color.h"

#include <QColor>
#include <QStringList>

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(CssColor, writesLowerCaseHexWithAlphaLastAndShortensDoubledPairs) {
    const struct {
        std::uint32_t argb;
        const char *css;
    } cases[] = {
        {0xff003366, "#036"},       {0xffb4dd2b, "#b4dd2b"}, {0xffffffff, "#fff"},     {0xff000000, "#000"},
        {0x88003366, "#0368"},      {0x80003366, "#00336680"}, {0x00000000, "#0000"}, {0xff0a0b0c, "#0a0b0c"},
        {0xff112234, "#112234"},
    };
    for (const auto &c : cases) EXPECT_EQ(colorToCssString(ArgbColor{c.argb}), QString::fromLatin1(c.css)) << c.css;
}

TEST(CssColor, readsEveryHexFormWithAlphaLast) {
    const struct {
        const char *css;
        std::uint32_t argb;
    } cases[] = {
        {"#036", 0xff003366},     {"#B4DD2B", 0xffb4dd2b}, {"#0368", 0x88003366},       {"#00336680", 0x80003366},
        {" #abc ", 0xffaabbcc},   {"rgb(255, 0, 128)", 0xffff0080}, {"rgba(0,0,255,0.5)", 0x800000ff},
        {"rgb(100%, 0%, 0%)", 0xffff0000}, {"rgb(0 128 0 / 50%)", 0x80008000}, {"hsl(120, 100%, 50%)", 0xff00ff00},
        {"hsla(0, 0%, 100%, 0)", 0x00ffffff}, {"Red", 0xffff0000}, {"rebeccapurple", 0xff663399},
        {"transparent", 0x00000000},
    };
    for (const auto &c : cases) {
        const auto color = colorFromCssString(QString::fromLatin1(c.css));
        ASSERT_TRUE(color.has_value()) << c.css;
        EXPECT_EQ(color->argb, c.argb) << c.css;
    }
}

TEST(CssColor, refusesTextThatIsNoColour) {
    for (const char *css : {"", "#", "#12", "#12345", "#1234567", "#ggg", "blurple", "rgb(1,2)", "rgb(a,b,c)", "cmyk(1,2,3,4)",
                            "rgb(1,2,3"}) {
        EXPECT_FALSE(colorFromCssString(QString::fromLatin1(css)).has_value()) << css;
    }
}

TEST(CssColor, knowsEveryNamedColourAsQtDoes) {
    for (const QString &name : QColor::colorNames()) {
        const auto ours = colorFromCssString(name);
        ASSERT_TRUE(ours.has_value()) << name.toStdString();
        EXPECT_EQ(ours->argb, QColor::fromString(name).rgba()) << name.toStdString();
    }
}

TEST(CssColor, writtenTextReadsBackToTheSameColour) {
    for (const std::uint32_t argb : {0xff003366u, 0x12345678u, 0xfffefdfcu, 0x00ffffffu}) {
        EXPECT_EQ(colorFromCssString(colorToCssString(ArgbColor{argb}))->argb, argb);
    }
}

} // namespace
} // namespace pdv
