#pragma once

// What a person can read on a window as drawn: every visible text is set against the colour actually painted
// behind it, found by walking the items in the order the scene graph paints them and blending each
// rectangle that covers the text's centre over what lay under it.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace pdv::test {

namespace contrast_detail {

inline double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

inline double luminance(const QColor &c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline QColor over(const QColor &top, double alpha, const QColor &below) {
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

inline bool inherits(const QQuickItem *item, const char *className) { return item->inherits(className); }

// What lies under one point while the items are painted, up to the target text.
struct Probe {
    const QQuickItem *target;
    QPointF point;
    QColor behind;
    bool known = true; // false once a picture or an effect of unknown colour covers the point
    double targetOpacity = 1;
    bool reached = false;

    void paint(const QQuickItem *item, double opacity) {
        if (reached || !item->isVisible()) return;
        opacity *= item->opacity();
        if (opacity <= 0.01) return;
        const QList<QQuickItem *> ordered = paintOrder(item);
        for (const QQuickItem *child : ordered)
            if (child->z() < 0) paint(child, opacity);
        if (reached) return;
        if (item == target) {
            targetOpacity = opacity;
            reached = true;
            return;
        }
        paintSelf(item, opacity);
        for (const QQuickItem *child : ordered)
            if (child->z() >= 0) paint(child, opacity);
    }

    void paintSelf(const QQuickItem *item, double opacity) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!box.contains(point)) return;
        if (inherits(item, "QQuickRectangle")) {
            if (item->property("gradient").value<QObject *>() != nullptr) {
                known = false;
                return;
            }
            const QColor fill = item->property("color").value<QColor>();
            const double alpha = fill.alphaF() * opacity;
            if (alpha <= 0.01) return;
            behind = over(fill, alpha, behind);
            if (alpha >= 0.95) known = true;
        } else if (inherits(item, "QQuickImage") || inherits(item, "QQuickShape") || inherits(item, "QQuickShaderEffect") ||
                   inherits(item, "QQuickShaderEffectSource") || inherits(item, "QQuickCanvasItem")) {
            known = false;
        }
    }

    static QList<QQuickItem *> paintOrder(const QQuickItem *item) {
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        return children;
    }
};

inline bool shownOnScreen(const QQuickItem *item, const QQuickWindow *window) {
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (!p->isVisible() || p->opacity() <= 0.01) return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return box.intersects(QRectF(0, 0, window->width(), window->height()));
}

inline void collectTexts(QQuickItem *item, std::vector<QQuickItem *> &out) {
    if (!item->isVisible()) return;
    if (inherits(item, "QQuickText") || inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit"))
        out.push_back(item);
    for (QQuickItem *child : item->childItems()) collectTexts(child, out);
}

inline QQuickItem *sceneRoot(const QQuickWindow *window) {
    QQuickItem *item = window->contentItem();
    while (item->parentItem()) item = item->parentItem();
    return item;
}

} // namespace contrast_detail

/// The WCAG contrast ratio of two opaque colours, 1 to 21.
inline double contrastRatio(const QColor &a, const QColor &b) {
    const double la = contrast_detail::luminance(a);
    const double lb = contrast_detail::luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The colour painted behind the given item's centre, or nothing when a picture or an effect lies there.
inline std::optional<QColor> colourBehind(const QQuickWindow *window, const QQuickItem *item, double *opacity = nullptr) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    contrast_detail::Probe probe{item, centre, window->color()};
    probe.paint(contrast_detail::sceneRoot(window), 1);
    if (opacity) *opacity = probe.targetOpacity;
    if (!probe.reached || !probe.known) return std::nullopt;
    return probe.behind;
}

/// Each text shown in the window (under `under`, the whole window without it), on a control that is on, whose
/// colour reads below `minimumRatio` against what is behind it: its text, then both colours. The default, 2:1,
/// finds text that does not read at all, as a white title on a light card; the pairs between 2:1 and 3:1 (a
/// green amount on white, a grey label on light blue) are the screens' chosen colours.
inline QStringList unreadableTexts(const QQuickWindow *window, QQuickItem *under = nullptr, double minimumRatio = 2.0) {
    std::vector<QQuickItem *> texts;
    contrast_detail::collectTexts(under ? under : contrast_detail::sceneRoot(window), texts);
    QStringList out;
    for (QQuickItem *text : texts) {
        const QString shown = text->property("text").toString().trimmed();
        // A control that is off fades its label on purpose, to say so; contrast rules leave inactive controls out.
        if (shown.isEmpty() || !text->isEnabled() || !contrast_detail::shownOnScreen(text, window)) continue;
        double opacity = 1;
        const std::optional<QColor> behind = colourBehind(window, text, &opacity);
        if (!behind) continue;
        const QColor ink = text->property("color").value<QColor>();
        const QColor drawn = contrast_detail::over(ink, ink.alphaF() * opacity, *behind);
        if (contrastRatio(drawn, *behind) < minimumRatio)
            out << QStringLiteral("\"%1\" %2 on %3").arg(shown.left(60), ink.name(QColor::HexArgb), behind->name());
    }
    return out;
}

/// The contrast between a button's label, in its own colour, and the colour the window draws at the button's
/// left edge halfway down, where its background shows beside a centred label. A background that is not drawn
/// leaves whatever lies under the button there.
inline double drawnLabelContrast(QQuickWindow *window, const QQuickItem *button) {
    const QString label = button->property("text").toString();
    std::vector<QQuickItem *> texts;
    contrast_detail::collectTexts(const_cast<QQuickItem *>(button), texts);
    // The button's own text, or the first text it shows when its label is drawn by a content item of its own.
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const QQuickItem *t) {
        const QString shown = t->property("text").toString();
        return label.isEmpty() ? !shown.isEmpty() : shown == label;
    });
    if (found == texts.end()) return 0;
    const QImage image = window->grabWindow();
    const QPointF edge = button->mapToScene(QPointF(6, button->height() / 2));
    const QColor drawn = image.pixelColor((edge * image.devicePixelRatio()).toPoint());
    return contrastRatio((*found)->property("color").value<QColor>(), drawn);
}

/// How well a switch's knob stands out from its track as the window draws it: the strongest contrast between
/// the track's colour, read at the end the knob has left, and any pixel of the half where the knob stands,
/// along the track's middle. A knob that is not drawn, or drawn in the track's own colour, gives about 1.
inline double switchKnobContrast(QQuickWindow *window, const QQuickItem *control) {
    const auto *track = control->property("indicator").value<QQuickItem *>();
    if (!track) return 0;
    const QImage image = window->grabWindow();
    const double dpr = image.devicePixelRatio();
    const QRectF box = track->mapRectToScene(QRectF(0, 0, track->width(), track->height()));
    const bool atEnd = control->property("checked").toBool();
    const auto pixel = [&](double x, double y) { return image.pixelColor(int(x * dpr), int(y * dpr)); };
    const double middle = box.center().y();
    const QColor bare = pixel(box.left() + box.width() * (atEnd ? 0.2 : 0.8), middle);
    double best = 1;
    for (double x = atEnd ? box.center().x() : box.left() + 2; x < (atEnd ? box.right() - 2 : box.center().x()); x += 1) {
        for (double y = middle - 3; y <= middle + 3; y += 1) best = std::max(best, contrastRatio(pixel(x, y), bare));
    }
    return best;
}

} // namespace pdv::test
