#pragma once

// What a pie chart (AppPieChart) draws as the window shows it: the colour in the middle of each of its
// sections, where the amounts put them, read from a picture of the window away from the section's title.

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

/// A section the chart should draw: the amount it stands for and its colour.
struct ExpectedSlice {
    double amount = 0;
    QColor colour;
};

/// Where each section should lie, from the amounts alone: degrees clockwise from 12 o'clock, the middle of
/// each section's share of the circle, in order. The chart's own angles are what is under test.
inline std::vector<double> middleAnglesOf(const std::vector<ExpectedSlice> &slices) {
    double total = 0;
    for (const ExpectedSlice &slice : slices) total += slice.amount;
    std::vector<double> out;
    double start = 0;
    for (const ExpectedSlice &slice : slices) {
        const double sweep = total > 0 ? slice.amount / total * 360 : 0;
        out.push_back(start + sweep / 2);
        start += sweep;
    }
    return out;
}

/// Each section whose drawn colour is not the expected one (a blank disc draws the card's colour), read
/// from a picture of the window on the line through the middle of the section's share of the amounts, at
/// four fifths of the chart's radius (the titles sit at half of it): "seção 1: #ffffff, esperada #8338ec".
/// One more line when the chart holds another number of sections.
inline QStringList slicesNotDrawnAs(QQuickWindow *window, const QQuickItem *pie, const std::vector<ExpectedSlice> &expected) {
    QStringList out;
    const auto *chart = pie->property("model").value<QObject *>();
    if (!chart) return {QStringLiteral("a pizza não tem modelo")};
    const QVariantList sections = chart->property("sections").toList();
    if (size_t(sections.size()) != expected.size()) {
        out << QStringLiteral("%1 seções, esperadas %2").arg(sections.size()).arg(expected.size());
    }
    double radius = 0;
    for (const QVariant &section : sections) radius = std::max(radius, section.toMap().value(QStringLiteral("radius")).toDouble());
    const QImage picture = window->grabWindow();
    const double dpr = picture.devicePixelRatio();
    const QPointF centre = pie->mapToScene(QPointF(pie->width() / 2, pie->height() / 2));
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    };
    const std::vector<double> middles = middleAnglesOf(expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        const double radians = (middles[i] - 90) * std::numbers::pi / 180;
        const QPointF at = centre + QPointF(std::cos(radians), std::sin(radians)) * radius * 0.8;
        const QColor drawn = picture.pixelColor((at * dpr).toPoint());
        if (!near(drawn, expected[i].colour)) {
            out << QStringLiteral("seção %1 (%2°): %3, esperada %4")
                       .arg(i)
                       .arg(middles[i], 0, 'f', 0)
                       .arg(drawn.name(), expected[i].colour.name());
        }
    }
    return out;
}

} // namespace pdv::test
