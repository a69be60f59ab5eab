#pragma once

#include <QColor>
#include <QList>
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
public:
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

signals:
    void changed();

private:
    void rebuild();

    QVariantList m_values;
    QVariantList m_colors;
    QVariantList m_radius;
    QVariantList m_borderColors;
    QList<PieSection> m_sections;
};

} // namespace pdv
