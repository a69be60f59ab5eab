#include "app_kit/nav/focus_in_sight.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QQuickItem>

#include <algorithm>

namespace pdv {

namespace {

// Room around the control for its ring, which lies a few pixels outside it.
constexpr qreal kMargin = 8;

// The new position along one axis that shows [from, to] in a view of `size` at `at`, kept to the content.
qreal shown(qreal at, qreal size, qreal from, qreal to, qreal origin, qreal extent) {
    if (extent <= size) return at;
    const qreal first = origin;
    const qreal last = origin + extent - size;
    if (from < at) return std::max(first, from);
    if (to > at + size) return std::min(last, to - size);
    return at;
}

void showIn(QQuickItem *flickable, const QQuickItem *item) {
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!content) return;
    const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()))
                           .adjusted(-kMargin, -kMargin, kMargin, kMargin);
    const qreal x = flickable->property("contentX").toReal();
    const qreal y = flickable->property("contentY").toReal();
    const qreal newX = shown(x, flickable->width(), box.left(), box.right(), flickable->property("originX").toReal(),
                             flickable->property("contentWidth").toReal());
    const qreal newY = shown(y, flickable->height(), box.top(), box.bottom(), flickable->property("originY").toReal(),
                             flickable->property("contentHeight").toReal());
    if (newX != x) flickable->setProperty("contentX", newX);
    if (newY != y) flickable->setProperty("contentY", newY);
}

class FocusInSight final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::FocusIn) return false;
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) return false;
        auto *item = qobject_cast<QQuickItem *>(watched);
        if (!item) return false;
        // Innermost first: a list inside a scrolled form shows the row, then the form shows the list's own box.
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable")) showIn(up, item);
        }
        return false;
    }
};

} // namespace

void installFocusInSight(QCoreApplication *app) { app->installEventFilter(new FocusInSight(app)); }

} // namespace pdv
