#pragma once

// What a pie chart (AppPieChart) draws as the window shows it: the colour in the middle of each of its
// sections, read from a picture of the window, away from the section's title.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace pdv::test {

/// The colour drawn in each section of the chart, in the chart's order: on the line through the middle of
/// the section, at four fifths of its radius (the titles sit at half of it).
inline std::vector<QColor> drawnSliceColours(QQuickWindow *window, const QQuickItem *pie) {
    std::vector<QColor> out;
    const auto *chart = pie->property("model").value<QObject *>();
    if (!chart) return out;
    const QImage picture = window->grabWindow();
    const double dpr = picture.devicePixelRatio();
    const QPointF centre = pie->mapToScene(QPointF(pie->width() / 2, pie->height() / 2));
    for (const QVariant &entry : chart->property("sections").toList()) {
        const QVariantMap section = entry.toMap();
        // Degrees clockwise from 12 o'clock.
        const double middle = section.value(QStringLiteral("startAngle")).toDouble() +
                              section.value(QStringLiteral("sweepAngle")).toDouble() / 2;
        const double radians = (middle - 90) * std::numbers::pi / 180;
        const double distance = section.value(QStringLiteral("radius")).toDouble() * 0.8;
        const QPointF at = centre + QPointF(std::cos(radians) * distance, std::sin(radians) * distance);
        out.push_back(picture.pixelColor((at * dpr).toPoint()));
    }
    return out;
}

/// Each section whose drawn colour is not the expected one (a blank disc draws the card's colour):
/// "section 1: #ffffff, expected #8338ec". One more line when the chart has another number of sections.
inline QStringList slicesNotDrawnAs(QQuickWindow *window, const QQuickItem *pie, const std::vector<QColor> &expected) {
    QStringList out;
    const std::vector<QColor> drawn = drawnSliceColours(window, pie);
    if (drawn.size() != expected.size()) {
        out << QStringLiteral("%1 seções, esperadas %2").arg(drawn.size()).arg(expected.size());
    }
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    };
    for (size_t i = 0; i < std::min(drawn.size(), expected.size()); ++i) {
        if (!near(drawn[i], expected[i])) {
            out << QStringLiteral("seção %1: %2, esperada %3").arg(i).arg(drawn[i].name(), expected[i].name());
        }
    }
    return out;
}

} // namespace pdv::test
