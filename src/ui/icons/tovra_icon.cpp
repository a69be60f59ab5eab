/*
 * Fills the placeholders of an SVG text, draws the result into a square image of one colour and
 * paints that image centred in a Qt Quick item. A property setter that sees a real change goes
 * through changed(), which schedules a repaint and sends the one signal the properties share.
 * paint() then asks renderTovraIcon() for the image, which comes from a process-wide cache when
 * the same inputs were drawn before.
 */
#include "ui/icons/tovra_icon.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <cmath>

namespace pdv {

namespace {

QString strokeText(double width) {
    // A whole number keeps one decimal, as "6.0".
    if (std::isfinite(width) && width == std::floor(width)) return QString::number(width, 'f', 1);
    // Twelve significant digits without trailing zeros: 2.5 gives "2.5". QString::number ignores
    // the user's locale, so the decimal mark stays the point that SVG needs.
    return QString::number(width, 'g', 12);
}

QString fillText(const QColor &color, bool fill) {
    if (!fill) return QStringLiteral("transparent");
    // The mask drops the alpha byte, and the padding keeps leading zeros: pure blue is 0xff and
    // comes out as "#0000ff".
    const QRgb rgb = color.rgb() & 0xFFFFFFu;
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

// Keeps a few screens of icons; the bars redraw the same handful.
QCache<QString, QImage> &iconCache() {
    static QCache<QString, QImage> cache(8 * 1024 * 1024);   // cost in pixels
    return cache;
}

} // namespace

QString tovraIconSvgText(const QString &svg, const QColor &color, bool fill, std::optional<double> strokeWidth) {
    QString out = svg;
    out.replace(QLatin1String("{STROKE_WIDTH}"), strokeText(strokeWidth.value_or(6.0)));
    out.replace(QLatin1String("{FILL_COLOR}"), fillText(color, fill));
    return out;
}

QImage renderTovraIcon(const QString &svg, double size, const QColor &color, bool fill,
                       std::optional<double> strokeWidth, double devicePixelRatio) {
    // Rounds up so the image is never smaller than the icon on screen: 15 logical pixels at ratio
    // 1.5 are 22.5, so 23.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    if (pixels <= 0 || svg.isEmpty()) return {};
    const QString text = tovraIconSvgText(svg, color, fill, strokeWidth);
    // The stroke width and fill need no fields of their own, because the filled-in text already
    // carries them.
    const QString key = QStringLiteral("%1|%2|%3|").arg(pixels).arg(devicePixelRatio).arg(color.rgba()) + text;
    if (const QImage *cached = iconCache().object(key)) return *cached;

    QSvgRenderer renderer(text.toUtf8());
    if (!renderer.isValid()) return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // Whatever the SVG says, what was drawn takes the icon's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps the alpha of what was drawn and replaces its colour, so antialiased edges
        // stay soft.
        painter.fillRect(image.rect(), color);
    }
    // Set only after painting: with the ratio in place earlier, the painter would count in logical
    // pixels and the rectangle of `pixels` would overshoot the image.
    image.setDevicePixelRatio(devicePixelRatio);
    // The cache owns its own copy and may delete it at once if it costs too much, so the local
    // image is returned.
    iconCache().insert(key, new QImage(image), pixels * pixels);
    return image;
}

TovraIcon::TovraIcon(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setImplicitSize(m_size, m_size);
    setAntialiasing(true);
}

void TovraIcon::changed() {
    update();
    Q_EMIT appearanceChanged();
}

void TovraIcon::setSvg(const QString &svg) {
    if (svg == m_svg) return;
    m_svg = svg;
    changed();
}

void TovraIcon::setSize(qreal size) {
    if (size == m_size) return;
    m_size = size;
    setImplicitSize(size, size);
    changed();
}

void TovraIcon::setColor(const QColor &color) {
    if (color == m_color) return;
    m_color = color;
    changed();
}

void TovraIcon::setStrokeWidth(qreal width) {
    // NaN never equals itself, so without the second test setting NaN again would repaint and
    // signal each time.
    if (width == m_strokeWidth || (std::isnan(width) && std::isnan(m_strokeWidth))) return;
    m_strokeWidth = width;
    changed();
}

void TovraIcon::setFill(bool fill) {
    if (fill == m_fill) return;
    m_fill = fill;
    changed();
}

void TovraIcon::paint(QPainter *painter) {
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const std::optional<double> stroke =
        std::isfinite(m_strokeWidth) && m_strokeWidth > 0 ? std::optional<double>(m_strokeWidth) : std::nullopt;
    const QImage image = renderTovraIcon(m_svg, m_size, m_color, m_fill, stroke, ratio);
    if (image.isNull()) return;
    // The icon keeps its size in a larger item: 24 in a width of 40 starts at x = 8.
    const QRectF target((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    painter->drawImage(target, image);
}

} // namespace pdv
