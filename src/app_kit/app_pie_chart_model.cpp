/*
 * Turns a list of values into pie sections and finds a place for each section's percentage, inside
 * it or in a column beside the pie. The setters of values, colours, radii and border colours go
 * through rebuild, which remakes the sections and then calls layoutLabels; those of font, size,
 * hole and background call layoutLabels alone. That step leaves the title boxes, the connecting
 * lines and the size the chart needs. The sections and titles are handed out as lists of maps.
 */
#include "app_kit/app_pie_chart_model.h"

#include "app_kit/theme/app_theme.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pdv {

namespace {

std::optional<double> textAsDouble(const QString &text) {
    bool ok = false;
    // The ok flag tells a real 0 from a text that isn't a number, as both convert to 0.
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<double> textAsInteger(const QString &text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<double>(double(n)) : std::nullopt;
}

std::optional<double> textAsDateTime(const QString &text) {
    QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return double(dt.toMSecsSinceEpoch());
}

bool isInteger(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant &v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Gives one entry for each value, empty where it can't be read, so positions still line up with
// the colours and radii.
template <class Read>
QList<std::optional<double>> each(const QVariantList &values, Read read) {
    QList<std::optional<double>> out;
    out.reserve(values.size());
    for (const QVariant &v : values) out << read(v);
    return out;
}

double linearChannel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminanceOf(const QColor &c) {
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linearChannel(c.redF()) + 0.7152 * linearChannel(c.greenF()) + 0.0722 * linearChannel(c.blueF());
}

// The least contrast a title needs against its section's colour to go inside; below it
// layoutLabels puts the title beside the pie.
constexpr double kReadable = 4.5;

/// Of the dark text and white, the one that reads better on the colour.
QColor textColourOn(const QColor &background) {
    const QColor dark = QColor::fromRgba(LightModeTheme::primaryText);
    const QColor white(Qt::white);
    return pieContrast(dark, background) >= pieContrast(white, background) ? dark : white;
}

/// The point at `distance` from the centre on the line through `degrees` (clockwise from 12 o'clock).
QPointF polar(const QPointF &centre, double degrees, double distance) {
    // Angle 0 of cos and sin points right, so 90 is taken off to start at the top. As y grows
    // downwards, angles run clockwise: 0 gives the point straight above the centre and 90 the one
    // to its right.
    const double radians = (degrees - 90) * std::numbers::pi / 180;
    return centre + QPointF(std::cos(radians) * distance, std::sin(radians) * distance);
}

/// Whether the point lies in the section, at least `margin` from its edges, the hole's and the rim's.
bool inSection(const QPointF &point, const QPointF &centre, const PieSection &section, double hole, double margin) {
    const QPointF v = point - centre;
    const double distance = std::hypot(v.x(), v.y());
    if (distance > section.radius - margin || distance < hole + margin) return false;
    // A full pie has no side edges, so only the distance counts. This comes before the next test
    // because the centre itself is a valid point of a full pie without a hole.
    if (section.sweepAngle >= 360) return true;
    if (distance <= 0) return false;
    // Swapping the arguments and negating y measures clockwise from the top: a point to the right
    // gives 90. The left half comes out negative and is brought into 0 to 360 below.
    double angle = std::atan2(v.x(), -v.y()) * 180 / std::numbers::pi;
    if (angle < 0) angle += 360;
    // The angle counted from the section's start. Adding 720 keeps it positive before fmod: angle
    // 10 with start 350 gives 380, so 20.
    const double from = std::fmod(angle - section.startAngle + 720, 360);
    // The same margin takes more degrees nearer the centre: 2 pixels are about 5.7 degrees at
    // distance 20, but 1.1 at distance 100.
    const double marginDegrees = margin / distance * 180 / std::numbers::pi;
    return from >= marginDegrees && from <= section.sweepAngle - marginDegrees;
}

/// Whether the whole box lies in the section: its edges walked every two pixels (a thin neighbour can't slip
/// between two looks), and the centre outside it unless the section is the whole pie.
bool boxInSection(const QRectF &box, const QPointF &centre, const PieSection &section, double hole, double margin) {
    if (section.sweepAngle < 360 && box.contains(centre)) return false;
    // A box 50 wide is walked in 25 steps of two pixels; a tiny one still gets two steps, so its
    // middle is looked at too.
    const int across = std::max(2, int(std::ceil(box.width() / 2)));
    const int down = std::max(2, int(std::ceil(box.height() / 2)));
    for (int i = 0; i <= across; ++i) {
        const double x = box.left() + box.width() * i / across;
        if (!inSection({x, box.top()}, centre, section, hole, margin)) return false;
        if (!inSection({x, box.bottom()}, centre, section, hole, margin)) return false;
    }
    for (int i = 0; i <= down; ++i) {
        const double y = box.top() + box.height() * i / down;
        if (!inSection({box.left(), y}, centre, section, hole, margin)) return false;
        if (!inSection({box.right(), y}, centre, section, hole, margin)) return false;
    }
    return true;
}

/// Spreads the titles of one side down the chart in the order of their sections' heights, none over
/// another, pushed back up from the bottom as far as the top allows.
void spreadDown(std::vector<PieLabel *> &side, double height) {
    std::sort(side.begin(), side.end(), [](const PieLabel *a, const PieLabel *b) { return a->box.top() < b->box.top(); });
    const double gap = AppPieChartModel::kLabelPadding;
    // First pass, downwards: a box that starts too high moves below the one before it, which may
    // push the last ones past the bottom.
    for (std::size_t i = 1; i < side.size(); ++i) {
        const double lowest = side[i - 1]->box.bottom() + gap;
        if (side[i]->box.top() < lowest) side[i]->box.moveTop(lowest);
    }
    // Second pass, upwards from the bottom. With height 100, a gap taken as 2 and two boxes 20
    // high at 85 and 90, the first pass moves the second box to 107; this one brings it to 80 and
    // the first to 58. The test before the decrement lets the unsigned index stop at zero, and an
    // empty side does nothing.
    for (std::size_t i = side.size(); i-- > 0;) {
        const double limit = i + 1 < side.size() ? side[i + 1]->box.top() - gap : height;
        if (side[i]->box.bottom() > limit) side[i]->box.moveBottom(limit);
    }
    // Last pass, so the top wins: a column taller than the chart runs over the bottom edge instead
    // of the top. The needed height that layoutLabels works out tells how much room would hold it.
    for (std::size_t i = 0; i < side.size(); ++i) {
        const double highest = i == 0 ? 0.0 : side[i - 1]->box.bottom() + gap;
        if (side[i]->box.top() < highest) side[i]->box.moveTop(highest);
    }
}

} // namespace

double pieContrast(const QColor &a, const QColor &b) {
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    // The larger luminance goes on top, so the order of the colours doesn't matter, and 0.05 keeps
    // the divisor off zero. Black against white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QList<std::optional<double>> pieDataToDouble(const QVariantList &values) {
    if (values.isEmpty()) return {};
    // The first value decides how the whole list is read. With 10 and x as texts, the second is
    // read as a number too and comes out empty.
    const QVariant &first = values.constFirst();
    if (isReal(first) || isInteger(first)) {
        return each(values, [](const QVariant &v) -> std::optional<double> {
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? std::optional<double>(d) : std::nullopt;
        });
    }
    if (first.typeId() == QMetaType::QDateTime) {
        return each(values, [](const QVariant &v) -> std::optional<double> {
            const QDateTime dt = v.toDateTime();
            return dt.isValid() ? std::optional<double>(double(dt.toMSecsSinceEpoch())) : std::nullopt;
        });
    }
    if (first.typeId() == QMetaType::QString) {
        const QString text = first.toString();
        if (textAsDouble(text)) return each(values, [](const QVariant &v) { return textAsDouble(v.toString()); });
        if (textAsInteger(text)) return each(values, [](const QVariant &v) { return textAsInteger(v.toString()); });
        if (textAsDateTime(text)) return each(values, [](const QVariant &v) { return textAsDateTime(v.toString()); });
    }
    // A first value of another type, a null among them, or a text that fits no reading leaves the
    // whole list empty, so the pie has no sections.
    return {};
}

QList<double> pieData(const QVariantList &values) {
    QList<double> out;
    // An unreadable value becomes 0 instead of being dropped, which would shift the later values
    // onto other colours.
    for (const auto &v : pieDataToDouble(values)) out << v.value_or(0.0);
    return out;
}

QString formatPieLabel(double value) {
    if (!std::isfinite(value)) return QStringLiteral("NaN");
    // Zero has to leave here, as its logarithm below would be minus infinity.
    if (value == 0) return QStringLiteral("0");
    auto digitsBeforePoint = [](double v) { return int(std::floor(std::log10(std::abs(v)))); };
    // Despite the lambda's name this is the power of ten of the leading digit, one less than the
    // digits before the point: 33.3 gives 1.
    int exponent = digitsBeforePoint(value);
    // Keeps two significant digits: 33.33 has step 1 and gives 33, 5.678 has step 0.1 and gives
    // 5.7, and 0.0312 has step 0.001 and gives 0.031.
    const double step = std::pow(10.0, exponent - 1);
    const double rounded = std::round(value / step) * step;
    exponent = digitsBeforePoint(rounded);   // 9.96 rounds to 10: one digit more before the point
    const int decimals = std::max(0, 1 - exponent);
    // The locale is fixed so that the decimal mark is a point on every machine, as the trimming
    // below expects.
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded, 'f', decimals);
    // Only decimals may be trimmed: 5.0 becomes 5, but 30 has no point and must keep its zero.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

void AppPieChartModel::setValues(const QVariantList &values) {
    m_values = values;
    rebuild();
}

void AppPieChartModel::setColors(const QVariantList &colors) {
    m_colors = colors;
    rebuild();
}

void AppPieChartModel::setRadius(const QVariantList &radius) {
    m_radius = radius;
    rebuild();
}

void AppPieChartModel::setBorderColors(const QVariantList &colors) {
    m_borderColors = colors;
    rebuild();
}

double AppPieChartModel::sumOfValues() const {
    double sum = 0;
    for (const PieSection &s : m_sections) sum += s.value;
    return sum;
}

void AppPieChartModel::rebuild() {
    const QList<double> data = pieData(m_values);
    double sum = 0;
    for (double v : data) sum += v;
    m_sections.clear();
    double start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        PieSection s;
        s.value = data[i];
        s.startAngle = start;
        // Values 1, 1 and 2 sum to 4 and get sweeps of 90, 90 and 180, starting at 0, 90 and 180.
        s.sweepAngle = sum != 0 ? 360.0 * data[i] / sum : 0.0;
        start += s.sweepAngle;
        // No colours at all draws nothing rather than failing.
        s.color = m_colors.isEmpty() ? QColor(Qt::transparent) : m_colors[i % m_colors.size()].value<QColor>();
        // A single radius serves all the sections; a longer list goes by position, and sections
        // past its end keep the default of PieSection. Border colours follow the same rule but
        // fall back to transparent, while the fill colours start over from the first.
        const qsizetype r = m_radius.size() == 1 ? 0 : i;
        if (r < m_radius.size()) s.radius = m_radius[r].toDouble();
        const qsizetype b = m_borderColors.size() == 1 ? 0 : i;
        s.borderColor = b < m_borderColors.size() ? m_borderColors[b].value<QColor>() : QColor(Qt::transparent);
        // Values that sum to zero have no share to show.
        if (sum != 0) s.title = formatPieLabel(100.0 * data[i] / sum) + QLatin1Char('%');
        m_sections << s;
    }
    // Goes out while m_labels still holds the former titles; labelsChanged follows once
    // layoutLabels has replaced them.
    Q_EMIT changed();
    layoutLabels();
}

void AppPieChartModel::setLabelFont(const QFont &font) {
    if (m_labelFont == font) return;
    m_labelFont = font;
    layoutLabels();
}

void AppPieChartModel::setWidth(double width) {
    if (m_width == width) return;
    m_width = width;
    layoutLabels();
}

void AppPieChartModel::setHeight(double height) {
    if (m_height == height) return;
    m_height = height;
    layoutLabels();
}

void AppPieChartModel::setCenterSpaceRadius(double radius) {
    if (m_centerSpaceRadius == radius) return;
    m_centerSpaceRadius = radius;
    layoutLabels();
}

void AppPieChartModel::setBackgroundColor(const QColor &color) {
    if (m_backgroundColor == color) return;
    m_backgroundColor = color;
    layoutLabels();
}

void AppPieChartModel::layoutLabels() {
    m_labels.clear();
    const QFontMetricsF metrics(m_labelFont);
    const QPointF centre(m_width / 2, m_height / 2);
    const double pad = kLabelPadding;
    double radius = 0;
    std::vector<PieLabel *> left;
    std::vector<PieLabel *> right;
    // Two passes: the titles inside first, then those beside the pie, so that the pointers into the list
    // stay valid while the sides are spread.
    QList<PieLabel> beside;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const PieSection &section = m_sections[i];
        // Taken before the skip below, so a section without a title still counts towards the
        // needed size.
        radius = std::max(radius, section.radius);
        if (section.title.isEmpty() || section.sweepAngle <= 0) continue;
        // The padding goes on all four sides, so the box tested against the section is larger than
        // the text.
        const QSizeF size(metrics.horizontalAdvance(section.title) + 2 * pad, metrics.height() + 2 * pad);
        const double middle = section.startAngle + section.sweepAngle / 2;
        PieLabel label;
        label.section = int(i);
        label.text = section.title;
        label.color = textColourOn(section.color);
        bool placed = false;
        if (pieContrast(label.color, section.color) >= kReadable) {
            // Halfway between the hole and the rim, or near it; the outer part of the section stays clear,
            // where its colour shows.
            const QPointF clear = polar(centre, middle, section.radius * 0.8);
            // Starts at the middle and moves away from it to both sides: with a hole of 40 and a
            // radius of 100 the distances tried are 70, 67, 73, 64, 76 and 61. The first box that
            // fits is taken.
            for (const double share : {0.5, 0.45, 0.55, 0.4, 0.6, 0.35}) {
                const double distance = m_centerSpaceRadius + (section.radius - m_centerSpaceRadius) * share;
                QRectF box(QPointF(), size);
                box.moveCenter(polar(centre, middle, distance));
                if (box.contains(clear) || !boxInSection(box, centre, section, m_centerSpaceRadius, 2)) continue;
                label.box = box;
                placed = true;
                break;
            }
        }
        if (placed) {
            m_labels << label;
            continue;
        }
        // Beside the pie, in a column on the section's side, across from where the section meets the rim.
        label.outside = true;
        // The title now stands on the chart's background, so the colour chosen for the section no
        // longer applies.
        label.color = textColourOn(m_backgroundColor);
        label.lineFrom = polar(centre, middle, section.radius + 2);
        // A section whose middle is exactly above or below the centre counts as right.
        const bool onTheRight = label.lineFrom.x() >= centre.x();
        const double x = onTheRight ? centre.x() + section.radius + kOutsideGap
                                    : centre.x() - section.radius - kOutsideGap - size.width();
        // Centred on the height where the line leaves the rim; spreadDown may still move it up or
        // down, but not sideways.
        label.box = QRectF(QPointF(x, label.lineFrom.y() - size.height() / 2), size);
        beside << label;
    }
    const qsizetype firstBeside = m_labels.size();
    m_labels << beside;
    double widest = 0;
    for (qsizetype i = firstBeside; i < m_labels.size(); ++i) {
        PieLabel &label = m_labels[i];
        (label.box.center().x() >= centre.x() ? right : left).push_back(&label);
        widest = std::max(widest, label.box.width());
    }
    // Must come before the lines' ends are set below, as it moves the boxes they lead to.
    spreadDown(left, m_height);
    spreadDown(right, m_height);
    double column = 0;
    for (const std::vector<PieLabel *> *side : {&left, &right}) {
        double total = 0;
        for (PieLabel *label : *side) {
            total += label->box.height() + pad;
            const bool onTheRight = side == &right;
            // The line ends at the box's edge that faces the pie, halfway down.
            label->lineTo = QPointF(onTheRight ? label->box.left() : label->box.right(), label->box.center().y());
        }
        column = std::max(column, total);
    }
    // Room for the whole pie or for the taller column of titles, whichever is more.
    const double neededHeight = std::max(2 * radius, column);
    // The widest title is allowed for on both sides, even if only one has titles, so that the pie
    // stays centred.
    const double neededWidth = 2 * (radius + (widest > 0 ? kOutsideGap + widest : 0));
    // qFuzzyCompare doesn't work when one side is 0, as both sizes are without sections, so 1 is
    // added to each.
    const bool neededChanged = !qFuzzyCompare(1 + neededHeight, 1 + m_neededHeight) ||
                               !qFuzzyCompare(1 + neededWidth, 1 + m_neededWidth);
    m_neededHeight = neededHeight;
    m_neededWidth = neededWidth;
    Q_EMIT labelsChanged();
    // Sent only on a real change. The chart's own width and height play no part in these sizes, so
    // an item that sizes itself by them settles instead of going round in a loop.
    if (neededChanged) Q_EMIT neededSizeChanged();
}

QVariantList AppPieChartModel::labelMaps() const {
    QVariantList out;
    // Later entries are the titles beside the pie, so the order isn't that of the sections; the
    // section key tells which one a title belongs to. The four line coordinates are set only for
    // titles with outside true.
    for (const PieLabel &l : m_labels) {
        out << QVariantMap{{QStringLiteral("section"), l.section},
                           {QStringLiteral("text"), l.text},
                           {QStringLiteral("x"), l.box.x()},
                           {QStringLiteral("y"), l.box.y()},
                           {QStringLiteral("width"), l.box.width()},
                           {QStringLiteral("height"), l.box.height()},
                           {QStringLiteral("color"), l.color},
                           {QStringLiteral("outside"), l.outside},
                           {QStringLiteral("fromX"), l.lineFrom.x()},
                           {QStringLiteral("fromY"), l.lineFrom.y()},
                           {QStringLiteral("toX"), l.lineTo.x()},
                           {QStringLiteral("toY"), l.lineTo.y()}};
    }
    return out;
}

QVariantList AppPieChartModel::sectionMaps() const {
    QVariantList out;
    // Follows the order of the values, so the section key of a title map is an index into this
    // list.
    for (const PieSection &s : m_sections) {
        out << QVariantMap{{QStringLiteral("value"), s.value},
                           {QStringLiteral("startAngle"), s.startAngle},
                           {QStringLiteral("sweepAngle"), s.sweepAngle},
                           {QStringLiteral("color"), s.color},
                           {QStringLiteral("radius"), s.radius},
                           {QStringLiteral("borderColor"), s.borderColor},
                           {QStringLiteral("title"), s.title}};
    }
    return out;
}

} // namespace pdv
