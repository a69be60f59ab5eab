#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

/// The SVG text of a stroke icon made ready to draw: "{STROKE_WIDTH}" becomes the stroke width written
/// as a decimal ("6.0" when none is given), "{FILL_COLOR}" the colour as "#rrggbb" when `fill` is set,
/// else "transparent".
[[nodiscard]] QString tovraIconSvgText(const QString &svg, const QColor &color, bool fill,
                                       std::optional<double> strokeWidth);

/// The icon drawn at `size` logical pixels and `devicePixelRatio`, every drawn pixel painted in `color`.
/// Drawings are cached by their inputs; a text the SVG renderer cannot read gives an empty image.
[[nodiscard]] QImage renderTovraIcon(const QString &svg, double size, const QColor &color, bool fill,
                                     std::optional<double> strokeWidth, double devicePixelRatio);

/// A stroke icon of the design system drawn from SVG text with placeholders (the texts of TovraIconDrawer).
class TovraIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString svg READ svg WRITE setSvg NOTIFY appearanceChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    /// NaN (the default) or not positive: the icon's standard width.
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY appearanceChanged)
public:
    explicit TovraIcon(QQuickItem *parent = nullptr);

    [[nodiscard]] QString svg() const { return m_svg; }
    [[nodiscard]] qreal size() const { return m_size; }
    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] qreal strokeWidth() const { return m_strokeWidth; }
    [[nodiscard]] bool fill() const { return m_fill; }
    void setSvg(const QString &svg);
    void setSize(qreal size);
    void setColor(const QColor &color);
    void setStrokeWidth(qreal width);
    void setFill(bool fill);

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    void changed();

    QString m_svg;
    qreal m_size = 24;
    QColor m_color = Qt::black;
    qreal m_strokeWidth = qQNaN();
    bool m_fill = false;
};

} // namespace pdv
