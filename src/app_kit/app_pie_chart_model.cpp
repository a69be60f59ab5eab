#include "app_kit/app_pie_chart_model.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace pdv {

namespace {

std::optional<double> textAsDouble(const QString &text) {
    bool ok = false;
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

template <class Read>
QList<std::optional<double>> each(const QVariantList &values, Read read) {
    QList<std::optional<double>> out;
    out.reserve(values.size());
    for (const QVariant &v : values) out << read(v);
    return out;
}

} // namespace

QList<std::optional<double>> pieDataToDouble(const QVariantList &values) {
    if (values.isEmpty()) return {};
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
    return {};
}

QList<double> pieData(const QVariantList &values) {
    QList<double> out;
    for (const auto &v : pieDataToDouble(values)) out << v.value_or(0.0);
    return out;
}

QString formatPieLabel(double value) {
    if (!std::isfinite(value)) return QStringLiteral("NaN");
    if (value == 0) return QStringLiteral("0");
    auto digitsBeforePoint = [](double v) { return int(std::floor(std::log10(std::abs(v)))); };
    int exponent = digitsBeforePoint(value);
    const double step = std::pow(10.0, exponent - 1);
    const double rounded = std::round(value / step) * step;
    exponent = digitsBeforePoint(rounded);   // 9.96 rounds to 10: one digit more before the point
    const int decimals = std::max(0, 1 - exponent);
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded, 'f', decimals);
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
        s.sweepAngle = sum != 0 ? 360.0 * data[i] / sum : 0.0;
        start += s.sweepAngle;
        // No colours at all draws nothing rather than failing.
        s.color = m_colors.isEmpty() ? QColor(Qt::transparent) : m_colors[i % m_colors.size()].value<QColor>();
        const qsizetype r = m_radius.size() == 1 ? 0 : i;
        if (r < m_radius.size()) s.radius = m_radius[r].toDouble();
        const qsizetype b = m_borderColors.size() == 1 ? 0 : i;
        s.borderColor = b < m_borderColors.size() ? m_borderColors[b].value<QColor>() : QColor(Qt::transparent);
        // Values that sum to zero have no share to show.
        if (sum != 0) s.title = formatPieLabel(100.0 * data[i] / sum) + QLatin1Char('%');
        m_sections << s;
    }
    Q_EMIT changed();
}

QVariantList AppPieChartModel::sectionMaps() const {
    QVariantList out;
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
