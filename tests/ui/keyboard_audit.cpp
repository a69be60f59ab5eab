#include "ui/keyboard_audit.h"

#include "app_kit/nav/open_popups.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace pdv::test {

namespace {

// A tap counts where at least this part of the window is left: a press over the whole page or dialog is the
// tap that takes the keyboard away or closes it, not a control.
constexpr double kBackdropShare = 0.5;

// The overlay's child that holds the popup's content.
QQuickItem *popupBox(QObject *popup) {
    auto *item = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay")) item = item->parentItem();
    return item && item->parentItem() ? item : nullptr;
}

bool inside(const QQuickItem *item, const QQuickItem *box) { return item && (item == box || box->isAncestorOf(item)); }

bool editable(const QQuickItem *item) {
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && !item->property("readOnly").toBool();
}

double opacityOf(const QQuickItem *item) {
    double opacity = 1;
    for (const QQuickItem *up = item; up; up = up->parentItem()) opacity *= up->opacity();
    return opacity;
}

// The part of the item that its clipping ancestors and the window leave to be seen.
QRectF seenRect(const QQuickItem *item, const QRectF &window) {
    QRectF seen = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) & window;
    for (const QQuickItem *up = item->parentItem(); up && !seen.isEmpty(); up = up->parentItem()) {
        if (up->clip()) seen &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return seen;
}

// Whether the item lies on a page of a tabs' view that is not the one shown: such pages stay alive beside
// the shown one, and a stop on them takes the keys where nobody sees it.
bool onHiddenPage(const QQuickItem *item) {
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickSwipeView") && !up->inherits("QQuickStackLayout")) continue;
        if (!rect.intersects(up->mapRectToScene(QRectF(0, 0, up->width(), up->height())))) return true;
    }
    return false;
}

// A tap beside the controls that only takes the keyboard away from a field, swallows the tap, or closes what
// Esc closes (marked `tapAway` in the view): nothing there for a key to press.
bool tapAway(const QObject *object) { return object->property("tapAway").toBool(); }

bool takesLeftTaps(const QObject *object) {
    const QVariant buttons = object->property("acceptedButtons");
    return !buttons.isValid() || (buttons.toInt() & Qt::LeftButton);
}

// Whether a tap on `item` presses something: a button, a mouse area or a tap handler of its own.
bool tappable(const QQuickItem *item) {
    if (tapAway(item)) return false;
    if (item->inherits("QQuickAbstractButton")) return true;
    // A mouse area's own `enabled` (which hides the item's) says whether it takes taps at all.
    if (item->inherits("QQuickMouseArea")) return item->property("enabled").toBool() && takesLeftTaps(item);
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() && takesLeftTaps(child) &&
            !tapAway(child)) {
            return true;
        }
    }
    return false;
}

void controlsUnder(QQuickItem *item, const QRectF &window, std::vector<QPointer<QQuickItem>> &out) {
    if (!item->isVisible() || !item->isEnabled() || opacityOf(item) < 0.05) return;
    const QRectF seen = seenRect(item, window);
    if (tappable(item) && seen.width() >= 4 && seen.height() >= 4 &&
        seen.width() * seen.height() < kBackdropShare * window.width() * window.height()) {
        out.emplace_back(item);
    }
    for (QQuickItem *child : item->childItems()) controlsUnder(child, window, out);
}

QQuickItem *ringOf(QQuickItem *focus) {
    const auto ring = [](const QQuickItem *item) {
        return item->objectName() == u"focusRing" && item->isVisible() && item->opacity() > 0;
    };
    std::function<QQuickItem *(QQuickItem *)> under = [&](QQuickItem *item) -> QQuickItem * {
        for (QQuickItem *child : item->childItems()) {
            if (ring(child)) return child;
            if (QQuickItem *found = under(child)) return found;
        }
        return nullptr;
    };
    if (QQuickItem *found = under(focus)) return found;
    // A field's ring is drawn by the box it sits in.
    if (QQuickItem *box = focus->parentItem()) {
        for (QQuickItem *child : box->childItems()) {
            if (ring(child)) return child;
        }
    }
    return nullptr;
}

// One line of the ring: its colour and where it lies in the window.
struct RingLine {
    QColor colour;
    QRect rect;   // the line's outer edge
    int width = 0;
    int radius = 0;
};

void ringLines(QQuickItem *item, std::vector<RingLine> &out) {
    auto *pen = item->property("border").value<QObject *>();
    const int width = pen ? int(pen->property("width").toReal()) : 0;
    if (width > 0 && item->isVisible()) {
        const QRect rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
        out.push_back({pen->property("color").value<QColor>(), rect, width, int(std::ceil(item->property("radius").toReal()))});
    }
}

// The worst ratio of the line's colour to the pixels it covers across its width at one place along the edge:
// a line reads only where it stands out from every pixel it hides there, its darkest and lightest neighbour.
double lineContrastAt(const QImage &before, const RingLine &line, int side, int along) {
    double worst = 21;
    bool any = false;
    for (int d = 0; d < line.width; ++d) {
        QPoint p;
        switch (side) {
        case 0: p = {along, line.rect.top() + d}; break;
        case 1: p = {along, line.rect.bottom() - d}; break;
        case 2: p = {line.rect.left() + d, along}; break;
        default: p = {line.rect.right() - d, along}; break;
        }
        if (!before.rect().contains(p)) continue;
        any = true;
        worst = std::min(worst, contrastRatio(line.colour, before.pixelColor(p)));
    }
    return any ? worst : 0;
}

// How far the ring stands out from what was drawn under it before it showed, read point by point along its
// straight edges: at each point its best line counts, and the ring reads as well as its worst point.
double ringContrast(const QImage &before, QQuickItem *ring) {
    std::vector<RingLine> lines;
    ringLines(ring, lines);
    for (QQuickItem *child : ring->childItems()) ringLines(child, lines);
    if (lines.empty()) return 1;
    const RingLine &outer = lines.front();
    // The corners are left out: there the lines curve across each other's pixels.
    const int skip = outer.radius + outer.width;
    double worst = 21;
    bool any = false;
    for (int side = 0; side < 4; ++side) {
        const bool across = side < 2;
        const int from = (across ? outer.rect.left() : outer.rect.top()) + skip;
        const int to = (across ? outer.rect.right() : outer.rect.bottom()) - skip;
        for (int along = from; along <= to; ++along) {
            double best = 0;
            bool seen = false;
            for (const RingLine &line : lines) {
                const double ratio = lineContrastAt(before, line, side, along);
                if (ratio <= 0) continue;
                seen = true;
                best = std::max(best, ratio);
            }
            if (!seen) continue;
            any = true;
            worst = std::min(worst, best);
        }
    }
    return any ? worst : 21;
}

// Where each list and scrolled area stands: a stop scrolled into sight moves them, and the screen is left as
// the walk found it.
struct Scrolled {
    QPointer<QQuickItem> flickable;
    QPointF at;
};
void scrolledUnder(QQuickItem *item, std::vector<Scrolled> &out) {
    if (item->inherits("QQuickFlickable")) {
        out.push_back({item, {item->property("contentX").toReal(), item->property("contentY").toReal()}});
    }
    for (QQuickItem *child : item->childItems()) scrolledUnder(child, out);
}

// An on-screen keypad whose keys the keyboard's own keys press: the key that has the focus stands for all
// of them.
const QQuickItem *keypadOf(const QQuickItem *item) {
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->metaObject()->indexOfSignal("digit(QString)") >= 0) return up;
    }
    return nullptr;
}

// The stop a tap stands in for, named by its handler's `sameAs`: a larger target for a control beside it.
QString sameAs(const QQuickItem *control) {
    for (const QObject *child : control->children()) {
        if (const QString name = child->property("sameAs").toString(); !name.isEmpty()) return name;
    }
    return {};
}

bool related(const QQuickItem *stop, const QQuickItem *control) {
    if (const QString name = sameAs(control); !name.isEmpty()) {
        for (const QQuickItem *up = stop; up; up = up->parentItem()) {
            if (up->objectName() == name) return true;
        }
    }
    if (const QQuickItem *keypad = keypadOf(stop); keypad && keypad->isAncestorOf(control)) return true;
    return stop == control || stop->isAncestorOf(control) || control->isAncestorOf(stop) ||
           (stop->parentItem() && stop->parentItem() == control->parentItem());
}

// Whether the control the ring (or a field's text) goes round lies where the window and every scrolled area it sits in show it.
// The ring's own outer lines may stand a few pixels beyond a list's edge; the contrast check reads those.
bool inSight(const QQuickItem *ring, const QRectF &window) {
    constexpr qreal kRingOutset = 4;
    const QRectF edge = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()))
                            .adjusted(kRingOutset, kRingOutset, -kRingOutset, -kRingOutset);
    QRectF shown = window;
    for (const QQuickItem *up = ring->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable")) shown &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return shown.contains(edge);
}

} // namespace

QList<AuditFinding> tabWalk(QQuickWindow *window, int maxTabs) {
    QList<AuditFinding> findings;
    if (!window) return findings;
    const QRectF area(0, 0, window->width(), window->height());
    QObject *popup = OpenPopups::keyOwner(window->contentItem());
    // A popup that closes by itself (a toast's timeout) can go while the walk runs: the walk ends with it.
    const QPointer<QQuickItem> box(popupBox(popup));
    QQuickItem *scope = box ? box.data() : window->contentItem();

    std::vector<QPointer<QQuickItem>> controls;
    controlsUnder(scope, area, controls);
    const QPointer<QQuickItem> start(window->activeFocusItem());
    // What lies behind the rings, without the one of the control that has the keys now.
    QPointer<QQuickItem> startRing = start ? ringOf(start) : nullptr;
    const double startRingOpacity = startRing ? startRing->opacity() : 1;
    if (startRing) startRing->setOpacity(0);
    const QImage before = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    if (startRing) startRing->setOpacity(startRingOpacity);
    std::vector<Scrolled> scrolled;
    scrolledUnder(window->contentItem(), scrolled);
    // A stop scrolled into sight moved what lies behind its ring: the screen is read again without the ring.
    const auto moved = [&] {
        return std::any_of(scrolled.cbegin(), scrolled.cend(), [](const Scrolled &area) {
            return area.flickable && (area.flickable->property("contentX").toReal() != area.at.x() ||
                                      area.flickable->property("contentY").toReal() != area.at.y());
        });
    };
    const auto behind = [&](QQuickItem *ring) {
        const double opacity = ring->opacity();
        ring->setOpacity(0);
        QImage picture = window->grabWindow().convertToFormat(QImage::Format_RGB32);
        ring->setOpacity(opacity);
        return picture;
    };

    std::vector<QPointer<QQuickItem>> stops;
    std::set<const QQuickItem *> seen;
    bool underDialogTold = false;
    const bool inDialog = !box.isNull();
    for (int i = 0; i < maxTabs; ++i) {
        if (inDialog && !box) break;
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *focus = window->activeFocusItem();
        if (!focus) break;
        if (seen.count(focus) > 0) break;   // round once
        seen.insert(focus);
        stops.emplace_back(focus);
        if (inDialog && !box) break;
        if (box && !inside(focus, box) && !underDialogTold) {
            underDialogTold = true;
            findings.push_back({AuditFinding::Kind::KeyUnderDialog, auditName(focus), {}, QStringLiteral("o Tab saiu do diálogo")});
        }
        if (focus->activeFocusOnTab() && onHiddenPage(focus)) {
            findings.push_back({AuditFinding::Kind::HiddenStop, auditName(focus), {}, QStringLiteral("o foco foi para o que não se vê")});
            continue;
        }
        if (editable(focus)) {
            // A field shows its focus by its border and caret: the field itself has to be in sight.
            if (!inSight(focus, area))
                findings.push_back({AuditFinding::Kind::OutOfSight, auditName(focus), {}, QStringLiteral("o foco foi para fora da vista")});
            continue;
        }
        // The keys left with a page's or dialog's own scope when nothing in it is a stop: no control to show.
        if (!focus->activeFocusOnTab()) continue;
        QQuickItem *ring = ringOf(focus);
        if (!ring) {
            findings.push_back({AuditFinding::Kind::NoRing, auditName(focus), {}, QStringLiteral("o foco não mostra o anel")});
            continue;
        }
        if (!inSight(ring, area)) {
            findings.push_back({AuditFinding::Kind::OutOfSight, auditName(focus), {}, QStringLiteral("o foco foi para fora da vista")});
            continue;
        }
        if (const double ratio = ringContrast(moved() ? behind(ring) : before, ring); ratio < 3.0) {
            findings.push_back({AuditFinding::Kind::RingContrast, auditName(focus), {},
                                QStringLiteral("contraste do anel %1:1").arg(ratio, 0, 'f', 2)});
        }
    }
    for (const QPointer<QQuickItem> &control : controls) {
        if (!control || !control->isVisible() || !control->isEnabled()) continue;
        const bool reached = std::any_of(stops.cbegin(), stops.cend(), [&](const QPointer<QQuickItem> &stop) {
            return stop && related(stop, control);
        });
        if (!reached) findings.push_back({AuditFinding::Kind::Unreached, auditName(control), {}, QStringLiteral("o Tab não chega")});
    }
    if (start) start->forceActiveFocus(Qt::OtherFocusReason);
    for (const Scrolled &area : scrolled) {
        if (!area.flickable) continue;
        area.flickable->setProperty("contentX", area.at.x());
        area.flickable->setProperty("contentY", area.at.y());
    }
    return findings;
}

} // namespace pdv::test
