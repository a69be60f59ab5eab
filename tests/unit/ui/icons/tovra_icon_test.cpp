/*
 * Checks how icons get from SVG text to tinted pixels. tovraIconSvgText puts stroke width and fill
 * into a template, and renderTovraIcon draws the result and tints what was drawn. The built-in
 * drawings are then put through both steps, with sample pixels read back to tell solid areas from
 * empty ones. The last test covers the separate lookup from icon names to glyph names.
 */
#include "ui/icons/icon_map_qml.h"
#include "ui/icons/tovra_icon.h"
#include "ui/icons/tovra_icon_drawer.h"

#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Holds both placeholders and nothing else that varies, so the whole output can be compared as
// text.
const QString kTemplate = QStringLiteral(R"(<path stroke-width="{STROKE_WIDTH}" fill="{FILL_COLOR}"/>)");

TEST(TovraIcon, fillsThePlaceholders) {
    struct Case {
        const char *color;
        bool fill;
        std::optional<double> stroke;
        const char *expected;
    };
    // Without a stroke the width is 6.0, and whole numbers keep one decimal. Colours come out as
    // lower-case RGB: Qt reads #80FF0000 as alpha 80 followed by ff0000, and the alpha is dropped.
    // With fill off, the colour is replaced by "transparent".
    const Case cases[] = {
        {"#ADDE0B", true, std::nullopt, R"(<path stroke-width="6.0" fill="#adde0b"/>)"},
        {"#05000A", true, 7.0, R"(<path stroke-width="7.0" fill="#05000a"/>)"},
        {"#80FF0000", true, 2.5, R"(<path stroke-width="2.5" fill="#ff0000"/>)"},
        {"#ADDE0B", false, std::nullopt, R"(<path stroke-width="6.0" fill="transparent"/>)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(tovraIconSvgText(kTemplate, QColor(QString::fromLatin1(c.color)), c.fill, c.stroke),
                  QString::fromLatin1(c.expected));
    }
}

// A square outline on the 100 × 100 frame: filled or not, only the drawn pixels take the colour.
TEST(TovraIcon, tintsOnlyWhereSomethingIsDrawn) {
    const QString square = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" fill="none">)"
        R"(<rect x="20" y="20" width="60" height="60" stroke="black" stroke-width="{STROKE_WIDTH}" )"
        R"(fill="{FILL_COLOR}"/></svg>)");
    const QColor green(QStringLiteral("#00B074"));

    // Size 50 at pixel ratio 2.0 gives 100 pixels, so pixel coordinates equal the units of the
    // viewBox.
    const QImage filled = renderTovraIcon(square, 50, green, true, std::nullopt, 2.0);
    ASSERT_EQ(filled.width(), 100);
    EXPECT_EQ(filled.devicePixelRatio(), 2.0);
    EXPECT_EQ(filled.pixelColor(50, 50), green);           // inside, filled
    // The left edge lies at x = 20 and the default stroke of 6 covers 17 to 23, so this pixel is
    // well inside the line.
    EXPECT_EQ(filled.pixelColor(20, 50), green);           // on the outline (black in the SVG)
    EXPECT_EQ(filled.pixelColor(5, 5).alpha(), 0);         // outside

    const QImage outlined = renderTovraIcon(square, 50, green, false, std::nullopt, 2.0);
    // The tint must follow the drawn alpha; painting the whole image would colour this pixel too.
    EXPECT_EQ(outlined.pixelColor(50, 50).alpha(), 0);     // inside, left empty
    EXPECT_EQ(outlined.pixelColor(20, 50), green);
}

// The tag is never closed, so it does not parse; the caller gets a null image and no partial
// drawing.
TEST(TovraIcon, unreadableTextDrawsNothing) {
    EXPECT_TRUE(renderTovraIcon(QStringLiteral("<svg"), 24, Qt::black, false, std::nullopt, 1.0).isNull());
}

TEST(TovraIconDrawer, everyIconIsAReadableDrawingOnTheFrame) {
    const QString icons[] = {TovraIconDrawer::acoes(),         TovraIconDrawer::conta(),
                             TovraIconDrawer::salvar(),        TovraIconDrawer::comandas(),
                             TovraIconDrawer::pagamento(),     TovraIconDrawer::confirmar(),
                             TovraIconDrawer::cancelarVenda(), TovraIconDrawer::nomearVenda(),
                             TovraIconDrawer::vendaNomeada(),  TovraIconDrawer::documentoCliente(),
                             TovraIconDrawer::printer()};
    for (const QString &svg : icons) {
        // The drawings have no name at this point, so the first 120 characters identify the one
        // that failed.
        SCOPED_TRACE(svg.left(120).toStdString());
        // Placeholders are filled before parsing, as an unfilled one is not a valid SVG value.
        QSvgRenderer renderer(tovraIconSvgText(svg, Qt::black, true, std::nullopt).toUtf8());
        EXPECT_TRUE(renderer.isValid());
        EXPECT_FALSE(renderTovraIcon(svg, 24, Qt::black, true, std::nullopt, 1.0).isNull());
    }
    EXPECT_TRUE(TovraIconDrawer::acoes().contains(QLatin1String(R"(viewBox="0 0 100 100")")));
    // These two drawings have no fill placeholder, so the fill flag cannot change them.
    EXPECT_FALSE(TovraIconDrawer::confirmar().contains(QLatin1String("{FILL_COLOR}")));
    EXPECT_FALSE(TovraIconDrawer::vendaNomeada().contains(QLatin1String("{FILL_COLOR}")));
}

// The clipboard is solid and the pencil shows as a hole in it.
TEST(TovraIconDrawer, vendaNomeadaCutsThePencilOut) {
    // Fill is off here, so the solid clipboard has to come from the drawing itself. Size 100 at
    // ratio 1 gives a 100-pixel image.
    const QImage image = renderTovraIcon(TovraIconDrawer::vendaNomeada(), 100, Qt::black, false, std::nullopt, 1.0);
    EXPECT_EQ(image.pixelColor(25, 30).alpha(), 255);   // clipboard
    EXPECT_EQ(image.pixelColor(55, 55).alpha(), 0);     // inside the pencil
}

// Names are looked up in their camel-case form: foodDrumstick gives food-drumstick. Whatever is
// not found, a null name included, falls back to food-fork-drink.
TEST(IconMap, unknownNamesShowANeutralGroupGlyphNotAQuestionMark) {
    EXPECT_EQ(IconMap::glyphName(QStringLiteral("foodDrumstick")), QStringLiteral("food-drumstick"));
    // The kebab form is the glyph's own name, not an icon name a group carries.
    EXPECT_EQ(IconMap::glyphName(QStringLiteral("glass-cocktail")), QStringLiteral("food-fork-drink"));
    EXPECT_EQ(IconMap::glyphName(QStringLiteral("naoExiste")), QStringLiteral("food-fork-drink"));
    EXPECT_EQ(IconMap::glyphName(QString()), QStringLiteral("food-fork-drink"));
}

} // namespace
} // namespace pdv
