#pragma once

// How far inside the box drawn around a text field its text starts: a field whose letters touch its
// border reads as broken.

#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>

#include <optional>

namespace pdv::test {

/// The outlined box drawn around the field: its own background, or the background of the scroll view that
/// holds it, whichever draws a border first going up; none when nothing does.
inline const QQuickItem *outlinedBoxOf(const QQuickItem *field) {
    for (const QQuickItem *up = field; up; up = up->parentItem()) {
        const auto *background = up->property("background").value<QQuickItem *>();
        if (!background || !background->isVisible() || !background->inherits("QQuickRectangle")) continue;
        const QObject *border = background->property("border").value<QObject *>();
        if (border && border->property("width").toReal() > 0) return background;
    }
    return nullptr;
}

/// The gap between the box's left and top edges and the field's first character (x: left, y: top);
/// none when no box is drawn around it.
inline std::optional<QPointF> textInsetInBox(const QQuickItem *field) {
    const QQuickItem *box = outlinedBoxOf(field);
    if (!box) return std::nullopt;
    QRectF first;
    QMetaObject::invokeMethod(const_cast<QQuickItem *>(field), "positionToRectangle", Q_RETURN_ARG(QRectF, first),
                              Q_ARG(int, 0));
    const QPointF letter = field->mapToScene(first.topLeft());
    const QPointF corner = box->mapToScene(QPointF(0, 0));
    return letter - corner;
}

} // namespace pdv::test
