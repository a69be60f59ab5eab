/*
 * Supplies icon drawings as SVG texts, most of them written out here and one read from a Qt
 * resource. The written ones pass their shapes through icon(), which adds the root element and the
 * 100 by 100 frame. Placeholders are left in the text as they are, so one drawing serves any
 * stroke width and either fill state once renderTovraIcon() has replaced them.
 */
#include "ui/icons/tovra_icon_drawer.h"

#include <QFile>

namespace pdv {

namespace {

// The root's fill="none" is inherited, so a shape that names no fill stays hollow; SVG would
// otherwise fill it black. The adjacent raw strings in the bodies are joined without a gap, so a
// piece that ends between two attributes must keep its trailing space.
QString icon(const char *body) {
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" fill="none">)")
           + QString::fromUtf8(body) + QStringLiteral("</svg>");
}

} // namespace

// The group hands its stroke and fill down to the four circles. At width 6 a circle reaches 18
// from its centre, so the pair at 29 and 71 leaves a gap from 47 to 53.
QString TovraIconDrawer::acoes() {
    return icon(R"(<g stroke="currentColor" stroke-width="{STROKE_WIDTH}" fill="{FILL_COLOR}">)"
                R"(<circle cx="29" cy="29" r="15"/><circle cx="71" cy="29" r="15"/>)"
                R"(<circle cx="29" cy="71" r="15"/><circle cx="71" cy="71" r="15"/></g>)");
}

// The lower edge zigzags between y = 90 and y = 84. Only this closed outline takes the fill; the
// curve and lines inside are open strokes.
QString TovraIconDrawer::conta() {
    return icon(R"(<path d="M22 8 H78 V90 L69 84 L60 90 L50 84 L40 90 L31 84 L22 90 Z" fill="{FILL_COLOR}" )"
                R"(stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M58 26 C56 21 44 20 42 27 C40 34 58 32 58 41 C58 49 44 49 41 43 M50 18 V52" )"
                R"(stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M34 64 H66 M34 74 H56" stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round"/>)");
}

// The second path holds two open shapes that start on the outline's edges, one at the top (y = 14)
// and one at the bottom (y = 86), so they must move together with the outline.
QString TovraIconDrawer::salvar() {
    return icon(R"(<path d="M14 14 H72 L86 28 V86 H14 Z" fill="{FILL_COLOR}" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M30 14 V36 H64 V14 M28 86 V58 H72 V86" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)");
}

// The fold reuses the outline's corner points 64,8 and 80,24; changing one path alone would detach
// it.
QString TovraIconDrawer::comandas() {
    return icon(R"(<path d="M20 8 H64 L80 24 V92 H20 Z" fill="{FILL_COLOR}" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M64 8 V24 H80" stroke="currentColor" stroke-width="{STROKE_WIDTH}" )"
                R"(stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M34 42 H66 M34 56 H66 M34 70 H54" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round"/>)");
}

// The curve and the vertical bar are one path, so the fill applies to the open curve too, closed
// by a straight line between its ends. The bar encloses no area.
QString TovraIconDrawer::pagamento() {
    return icon(R"(<path d="M69 28 C65 14 33 12 31 30 C29 48 71 44 70 66 C69 86 35 86 30 71 )"
                R"(M50 8 V92" fill="{FILL_COLOR}" stroke="currentColor" stroke-width="{STROKE_WIDTH}" )"
                R"(stroke-linecap="round" stroke-linejoin="round"/>)");
}

// There is no fill placeholder, so the fill setting changes nothing here.
QString TovraIconDrawer::confirmar() {
    return icon(R"(<polyline points="20,50 40,70 80,30" stroke="currentColor" stroke-width="{STROKE_WIDTH}" )"
                R"(stroke-linecap="round" stroke-linejoin="round"/>)");
}

// The outline's arc bows inward from 70,50 to 48,92 to make room for the circle around 72,72. The
// diagonal stays inside that circle: its ends lie about 17 from the centre, and the radius is 18.
QString TovraIconDrawer::cancelarVenda() {
    return icon(R"(<path d="M16 8 H70 V50 A24 24 0 0 0 48 92 H16 Z" fill="{FILL_COLOR}" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M28 26 H58 M28 40 H58 M28 54 H44" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round"/>)"
                R"(<circle cx="72" cy="72" r="18" stroke="currentColor" stroke-width="{STROKE_WIDTH}"/>)"
                R"(<path d="M60 84 L84 60" stroke="currentColor" stroke-width="{STROKE_WIDTH}" stroke-linecap="round"/>)");
}

// The outline is left open at the top between x = 34 and x = 66, exactly where the rounded
// rectangle sits, so no line runs through it.
QString TovraIconDrawer::nomearVenda() {
    return icon(R"(<path d="M34 14 H22 V92 H78 V14 H66" fill="{FILL_COLOR}" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<rect x="34" y="6" width="32" height="16" rx="4" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linejoin="round"/>)"
                R"(<path d="M36 74 L40 60 L62 38 L72 48 L50 70 Z M56 44 L66 54" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)");
}

// The text has neither placeholder, so stroke width and fill do not alter it. Both outlines run
// clockwise, so the default nonzero rule would fill the inner one; under even-odd a point inside
// both counts two crossings and stays empty.
QString TovraIconDrawer::vendaNomeada() {
    // The renderer ignores <mask>, so the pencil is a hole in one even-odd path.
    return icon(R"(<path fill-rule="evenodd" fill="currentColor" d="M30 10 Q30 4 36 4 H64 Q70 4 70 10 H80 )"
                R"(Q86 10 86 16 V90 Q86 96 80 96 H20 Q14 96 14 90 V16 Q14 10 20 10 Z )"
                R"(M34 76 L39 59 L61 37 L73 49 L51 71 Z"/>)");
}

// The fold shares the corner points 62,8 and 82,28 with the outline. The circle ends at y = 64 and
// the open curve below it peaks at y = 66.
QString TovraIconDrawer::documentoCliente() {
    return icon(R"(<path d="M18 8 H62 L82 28 V92 H18 Z" fill="{FILL_COLOR}" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<path d="M62 8 V28 H82 M30 22 H50 M30 34 H50" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>)"
                R"(<circle cx="50" cy="54" r="10" stroke="currentColor" stroke-width="{STROKE_WIDTH}"/>)"
                R"(<path d="M32 82 C34 70 42 66 50 66 C58 66 66 70 68 82" stroke="currentColor" )"
                R"(stroke-width="{STROKE_WIDTH}" stroke-linecap="round"/>)");
}

QString TovraIconDrawer::printer() {
    // The resource is read once, on the first call, and the result is kept for the life of the
    // process. A failed open is kept too, as an empty text, for which renderTovraIcon() gives a
    // null image.
    static const QString text = [] {
        QFile file(QStringLiteral(":/assets/icons/heroicons-printer.svg"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

} // namespace pdv
