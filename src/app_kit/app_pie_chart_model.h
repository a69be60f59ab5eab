#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

/// The raw values as doubles, decided by the first element's type: numbers as they are, date-times as
/// milliseconds since the epoch, texts read as numbers or date-times (none where one does not read).
/// An empty list, or a first element of another type, gives an empty list.
[[nodiscard]] QList<std::optional<double>> pieDataToDouble(const QVariantList &values);

/// `pieDataToDouble` with each unreadable value as 0.0.
[[nodiscard]] QList<double> pieData(const QVariantList &values);

/// A number with 2 significant digits, period as decimal separator: 33.333 → "33", 6.667 → "6.7".
[[nodiscard]] QString formatPieLabel(double value);

/// One drawn section of the pie.
struct PieSection {
    double value = 0;
    double startAngle = 0;   // degrees, clockwise from 12 o'clock
    double sweepAngle = 0;
    QColor color;
    double radius = 0;
    QColor borderColor;
    QString title;   // empty when the values sum to zero
};

/// Where a section's title is drawn. Inside its section when it fits there whole, away from the rim and
/// readable on the section's colour; otherwise beside the pie, on the chart's background, with a line to
/// its section. Titles never overlap one another.
struct PieLabel {
    int section = 0;
    QString text;
    QRectF box;        // in the chart's coordinates
    QColor color;      // the text's
    bool outside = false;
    QPointF lineFrom;  // on the rim (outside titles only)
    QPointF lineTo;    // at the title's near edge
};

/// WCAG's contrast ratio of two opaque colours, 1 to 21.
[[nodiscard]] double pieContrast(const QColor &a, const QColor &b);

/// The chart's data: one section per value, its share of the circle, colour, radius, outline and title.
class AppPieChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(QVariantList radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QVariantList borderColors READ borderColors WRITE setBorderColors NOTIFY changed)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY changed)
    /// One map per section: {value, startAngle, sweepAngle, color, radius, borderColor, title}.
    Q_PROPERTY(QVariantList sections READ sectionMaps NOTIFY changed)
    Q_PROPERTY(double sumOfValues READ sumOfValues NOTIFY changed)
    /// What the titles are laid out in: the font they are drawn in, the chart's size, the hole in the middle
    /// and the colour around the pie.
    Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY labelsChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY labelsChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY labelsChanged)
    Q_PROPERTY(double centerSpaceRadius READ centerSpaceRadius WRITE setCenterSpaceRadius NOTIFY labelsChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY labelsChanged)
    /// One map per title: {section, text, x, y, width, height, color, outside, fromX, fromY, toX, toY}.
    Q_PROPERTY(QVariantList labels READ labelMaps NOTIFY labelsChanged)
    /// The size the pie and the titles beside it need.
    Q_PROPERTY(double neededWidth READ neededWidth NOTIFY neededSizeChanged)
    Q_PROPERTY(double neededHeight READ neededHeight NOTIFY neededSizeChanged)
public:
    /// Between a title and what it sits on, and between two titles.
    static constexpr double kLabelPadding = 3;
    /// From the rim to the titles beside the pie.
    static constexpr double kOutsideGap = 16;

    using QObject::QObject;

    [[nodiscard]] QVariantList values() const { return m_values; }
    void setValues(const QVariantList &values);
    [[nodiscard]] QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    [[nodiscard]] QVariantList radius() const { return m_radius; }
    void setRadius(const QVariantList &radius);
    [[nodiscard]] QVariantList borderColors() const { return m_borderColors; }
    void setBorderColors(const QVariantList &colors);

    [[nodiscard]] int sectionCount() const { return int(m_sections.size()); }
    [[nodiscard]] double sumOfValues() const;
    [[nodiscard]] const QList<PieSection> &sections() const { return m_sections; }

    [[nodiscard]] QVariantList sectionMaps() const;

    [[nodiscard]] QFont labelFont() const { return m_labelFont; }
    void setLabelFont(const QFont &font);
    [[nodiscard]] double width() const { return m_width; }
    void setWidth(double width);
    [[nodiscard]] double height() const { return m_height; }
    void setHeight(double height);
    [[nodiscard]] double centerSpaceRadius() const { return m_centerSpaceRadius; }
    void setCenterSpaceRadius(double radius);
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] const QList<PieLabel> &labels() const { return m_labels; }
    [[nodiscard]] QVariantList labelMaps() const;
    [[nodiscard]] double neededWidth() const { return m_neededWidth; }
    [[nodiscard]] double neededHeight() const { return m_neededHeight; }

signals:
    void changed();
    void labelsChanged();
    // Only when the room the titles need changes: a chart sized by it lays its titles out again at the new
    // size, which must not ask again.
    void neededSizeChanged();

private:
    void rebuild();
    void layoutLabels();

    QVariantList m_values;
    QVariantList m_colors;
    QVariantList m_radius;
    QVariantList m_borderColors;
    QList<PieSection> m_sections;
    QFont m_labelFont;
    double m_width = 0;
    double m_height = 0;
    double m_centerSpaceRadius = 0;
    QColor m_backgroundColor{Qt::white};
    QList<PieLabel> m_labels;
    double m_neededWidth = 0;
    double m_neededHeight = 0;
};

} // namespace pdv
