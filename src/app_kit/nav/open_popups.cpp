#include "app_kit/nav/open_popups.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <vector>

namespace pdv {

namespace {

// Popup.CloseOnEscape of Qt Quick Controls' closePolicy flags.
constexpr int kCloseOnEscape = 0x10;

QQuickItem *sceneRoot(const QQuickItem *item) {
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window) return nullptr;
    QQuickItem *root = window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    return root;
}

// Popups are QObject children of the item that declares them, or of the overlay for those made from C++.
void collect(QQuickItem *item, std::vector<QObject *> &out) {
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickPopup") && child->property("visible").toBool() &&
            !child->property("passesBack").toBool()) {
            out.push_back(child);
        }
    }
    for (QQuickItem *child : item->childItems()) collect(child, out);
}

// The item the popup is drawn in: the overlay's child that holds its content.
QQuickItem *popupItem(QObject *popup) {
    auto *item = popup->property("contentItem").value<QQuickItem *>();
    if (!item) item = popup->property("background").value<QQuickItem *>();
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay")) item = item->parentItem();
    return item && item->parentItem() ? item : nullptr;
}

} // namespace

QObject *OpenPopups::top(const QQuickItem *anyItem) {
    QQuickItem *root = sceneRoot(anyItem);
    if (!root) return nullptr;
    std::vector<QObject *> open;
    collect(root, open);
    QObject *best = nullptr;
    qreal bestZ = 0;
    qsizetype bestIndex = -1;
    for (QObject *popup : open) {
        QQuickItem *item = popupItem(popup);
        if (!item) continue;
        // The overlay paints its children by z, then in the order they were opened.
        const qsizetype index = item->parentItem()->childItems().indexOf(item);
        if (!best || item->z() > bestZ || (item->z() == bestZ && index > bestIndex)) {
            best = popup;
            bestZ = item->z();
            bestIndex = index;
        }
    }
    return best;
}

bool OpenPopups::closeTop(QQuickItem *anyItem) {
    QObject *popup = top(anyItem);
    if (!popup) return false;
    if (popup->property("closePolicy").toInt() & kCloseOnEscape) QMetaObject::invokeMethod(popup, "close");
    return true;
}

} // namespace pdv
