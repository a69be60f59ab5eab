#include "ui/keyboard_audit.h"

#include "app_kit/nav/open_popups.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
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
        // A rectangle that falls between pixels is drawn from the pixel nearest its corner, its size rounded.
        const QRectF exact = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRect rect(qRound(exact.left()), qRound(exact.top()), qRound(exact.width()), qRound(exact.height()));
        out.push_back({pen->property("color").value<QColor>(), rect, width, int(std::ceil(item->property("radius").toReal()))});
    }
}

// The window as it was drawn before the ring showed, and as it is with the ring.
struct Pictures {
    const QImage &before;
    const QImage &after;
};

// What shows of a line at a pixel: the line, nothing of it (cut away, covered, or beyond the window), or
// the same colour as before, where a line of the colour that lay there reads the same drawn or not.
enum class Shows { Line, Nothing, Same };

// The line shows where what is drawn there now went at least half way from what lay there to its colour.
Shows showsAt(const Pictures &pictures, const QColor &colour, QPoint p) {
    if (!pictures.before.rect().contains(p) || !pictures.after.rect().contains(p)) return Shows::Nothing;
    const QColor was = pictures.before.pixelColor(p);
    const QColor is = pictures.after.pixelColor(p);
    const int wanted[] = {colour.red() - was.red(), colour.green() - was.green(), colour.blue() - was.blue()};
    const int got[] = {is.red() - was.red(), is.green() - was.green(), is.blue() - was.blue()};
    int most = 0;
    for (int c = 1; c < 3; ++c) {
        if (std::abs(wanted[c]) > std::abs(wanted[most])) most = c;
    }
    constexpr int kSameColour = 16;
    if (std::abs(wanted[most]) < kSameColour) return Shows::Same;
    return double(got[most]) / wanted[most] >= 0.5 ? Shows::Line : Shows::Nothing;
}

// One line at one place along the ring's edge: how it reads (0 where nothing of it shows), and whether it
// shows there at all.
struct LineReading {
    double ratio = 0;
    bool drawn = false;
};

// The worst ratio of the line's colour to the pixels it covers across its width at one place along the edge:
// a line reads only where it stands out from every pixel it hides there, its darkest and lightest neighbour.
// The pixels where it does not show (a container that clips, or something over it, cut it away) don't count.
LineReading lineContrastAt(const Pictures &pictures, const RingLine &line, int side, int along, int shift) {
    LineReading reading{21, false};
    bool any = false;
    for (int d = shift; d < line.width + shift; ++d) {
        QPoint p;
        switch (side) {
        case 0: p = {along, line.rect.top() + d}; break;
        case 1: p = {along, line.rect.bottom() - d}; break;
        case 2: p = {line.rect.left() + d, along}; break;
        default: p = {line.rect.right() - d, along}; break;
        }
        const Shows shows = showsAt(pictures, line.colour, p);
        if (shows == Shows::Nothing) continue;
        any = true;
        reading.drawn = reading.drawn || shows == Shows::Line;
        reading.ratio = std::min(reading.ratio, contrastRatio(line.colour, pictures.before.pixelColor(p)));
    }
    if (!any) reading.ratio = 0;
    return reading;
}

// How the ring reads at its worst point and where that point lies; `missing` when the ring does not show there
// at all.
struct RingReading {
    double ratio = 21;
    std::optional<QPoint> missing;
    QPoint worst;
};

// How far the ring stands out from what was drawn under it before it showed, read point by point along its
// straight edges where it is drawn now: at each point its best line counts, a point where none of its lines
// shows reads 1:1, and the ring reads as well as its worst point.
RingReading ringContrast(const Pictures &pictures, QQuickItem *ring) {
    std::vector<RingLine> lines;
    ringLines(ring, lines);
    for (QQuickItem *child : ring->childItems()) ringLines(child, lines);
    RingReading reading;
    if (lines.empty()) return {1, {}, {}};
    const RingLine &outer = lines.front();
    // The corners are left out: there the lines curve across each other's pixels.
    const int skip = outer.radius + outer.width;
    for (int side = 0; side < 4; ++side) {
        const bool across = side < 2;
        const int from = (across ? outer.rect.left() : outer.rect.top()) + skip;
        const int to = (across ? outer.rect.right() : outer.rect.bottom()) - skip;
        for (int along = from; along <= to; ++along) {
            double best = 0;
            bool drawn = false;
            for (const RingLine &line : lines) {
                // An edge between pixels may be drawn on either: the line is read where it lies best.
                for (const int shift : {0, -1, 1}) {
                    const LineReading at = lineContrastAt(pictures, line, side, along, shift);
                    best = std::max(best, at.ratio);
                    drawn = drawn || at.drawn;
                }
            }
            const int edge = side == 0 ? outer.rect.top() : side == 1 ? outer.rect.bottom()
                           : side == 2 ? outer.rect.left() : outer.rect.right();
            const QPoint point = across ? QPoint(along, edge) : QPoint(edge, along);
            if (!drawn && !reading.missing) {
                reading.ratio = 1;
                reading.missing = point;
            } else if (drawn && !reading.missing && best < reading.ratio) {
                reading.ratio = best;
                reading.worst = point;
            }
        }
    }
    return reading;
}

// What a ring that does not show at a point lies under: a clipping container or the window's edge cuts it,
// or something drawn over it covers it.
QString missingRing(const QQuickItem *ring, QPoint at, const QRectF &window) {
    const QRectF seen = seenRect(ring, window);
    const QString where = QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
    return seen.contains(QPointF(at) + QPointF(0.5, 0.5)) ? QStringLiteral("anel coberto em %1").arg(where) : QStringLiteral("anel cortado em %1").arg(where);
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

// The box of the dialog, sheet or menu the item lies in (the overlay's child that holds it), or null on the page.
const QQuickItem *dialogOf(const QQuickItem *item) {
    for (const QQuickItem *up = item; up && up->parentItem(); up = up->parentItem()) {
        if (up->parentItem()->inherits("QQuickOverlay")) return up;
    }
    return nullptr;
}

QRectF sceneRect(const QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// A stop that has a place on the screen to be read in: a control that takes Tab or a field, on the page shown.
bool readsInOrder(const QQuickItem *item) { return (item->activeFocusOnTab() || editable(item)) && !onHiddenPage(item); }

// One press of Tab: from the stop that had the keys to the next, where both stood then.
struct Step {
    QPointer<QQuickItem> from;
    QPointer<QQuickItem> to;
    QRectF fromRect;
    QRectF toRect;
    bool placed = false;   // both read on the page, or both in one dialog
};

// A few pixels of overlap are the rounding of a layout, not a control standing above another.
constexpr qreal kOrderSlack = 2;

// The stops in the order the focus chain has them by itself (the item tree, depth first): the chain's first
// one is where a round ends and begins again.
void treeOrder(const QQuickItem *item, std::map<const QQuickItem *, int> &out) {
    out.emplace(item, int(out.size()));
    for (const QQuickItem *child : item->childItems()) treeOrder(child, out);
}

// Whether the step goes up to a control lying wholly above the one it left, and not on in a column to its right
// (a form's second column from its top).
bool goesUp(const Step &step) {
    const QRectF &a = step.fromRect;
    const QRectF &b = step.toRect;
    return b.bottom() <= a.top() + kOrderSlack && b.left() < a.right() - kOrderSlack;
}

// A person reads a screen from top to bottom, a column at a time, and Tab goes round: once past the last stop
// it starts again from the first. A round in reading order goes up once, where it starts again; a round that
// goes up more often takes the controls out of that order. Where it starts again is the step to the chain's
// first stop (the item tree's, depth first) when that one goes up; else it is the longest way up, as a
// dialog's cross at its top right corner, taken after its buttons, begins the round again on its top row.
QList<AuditFinding> outOfOrder(const std::vector<Step> &steps, const QQuickItem *scope) {
    std::vector<const Step *> ups;
    for (const Step &step : steps) {
        if (step.placed && step.from && step.to && goesUp(step)) ups.push_back(&step);
    }
    if (ups.size() <= 1) return {};
    std::map<const QQuickItem *, int> order;
    treeOrder(scope, order);
    const auto rank = [&](const Step *step) {
        const auto at = order.find(step->to.data());
        return at == order.end() ? int(order.size()) : at->second;
    };
    const auto rise = [](const Step *step) { return step->fromRect.top() - step->toRect.bottom(); };
    const Step *first = *std::min_element(ups.cbegin(), ups.cend(), [&](const Step *a, const Step *b) { return rank(a) < rank(b); });
    const bool firstIsChainStart = std::none_of(steps.cbegin(), steps.cend(), [&](const Step &step) {
        const auto at = step.to ? order.find(step.to.data()) : order.end();
        return at != order.end() && at->second < rank(first);
    });
    const Step *again = firstIsChainStart ? first
                                          : *std::max_element(ups.cbegin(), ups.cend(), [&](const Step *a, const Step *b) {
                                                return rise(a) < rise(b);
                                            });
    QList<AuditFinding> findings;
    for (const Step *step : ups) {
        if (step == again) continue;
        findings.push_back({AuditFinding::Kind::OutOfOrder, auditName(step->to), {},
                            QStringLiteral("o Tab sobe de %1 para o que está acima").arg(auditName(step->from))});
    }
    return findings;
}

} // namespace

QList<AuditFinding> tabWalk(QQuickWindow *window, int maxTabs) {
    QList<AuditFinding> findings;
    if (!window) return findings;
    const QRectF area(0, 0, window->width(), window->height());
    QObject *popup = OpenPopups::keyOwner(window->contentItem());
    // A notice that leaves by itself in a few seconds, over controls it does not own, is not among what the
    // keys walk through: it is set aside for the walk (a person who waits sees the page without it).
    struct Notice {
        QPointer<QObject> sheet;
        QPointer<QQuickItem> box;
        double opacity;
        QVariant dim;
    };
    std::vector<Notice> notices;
    for (QObject *sheet : window->contentItem()->findChildren<QObject *>(QStringLiteral("notifySheet"))) {
        QQuickItem *notice = sheet != popup && sheet->property("visible").toBool() ? popupBox(sheet) : nullptr;
        if (!notice) continue;
        notices.push_back({sheet, notice, notice->opacity(), sheet->property("dim")});
        notice->setOpacity(0);
        sheet->setProperty("dim", false);
    }
    QCoreApplication::processEvents();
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
    // Each Tab from one stop to the next, both where they stand once the second has the keys (and any list
    // it lies in has scrolled it into sight).
    std::vector<Step> steps;
    const auto step = [&](QQuickItem *from, QQuickItem *to) {
        const bool placed = from && to && readsInOrder(from) && readsInOrder(to) &&
                            dialogOf(from) == dialogOf(to);
        return Step{from, to, from ? sceneRect(from) : QRectF(), to ? sceneRect(to) : QRectF(), placed};
    };
    std::set<const QQuickItem *> seen;
    bool underDialogTold = false;
    const bool inDialog = !box.isNull();
    for (int i = 0; i < maxTabs; ++i) {
        if (inDialog && !box) break;
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *focus = window->activeFocusItem();
        if (!focus) break;
        if (seen.count(focus) > 0) {   // round once
            if (!stops.empty() && focus == stops.front()) steps.push_back(step(stops.back(), focus));
            break;
        }
        seen.insert(focus);
        if (!stops.empty()) steps.push_back(step(stops.back(), focus));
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
        const QImage under = moved() ? behind(ring) : before;
        const QImage shown = window->grabWindow().convertToFormat(QImage::Format_RGB32);
        if (const RingReading reading = ringContrast({under, shown}, ring); reading.ratio < 3.0) {
            findings.push_back({AuditFinding::Kind::RingContrast, auditName(focus), {},
                                reading.missing ? missingRing(ring, *reading.missing, area)
                                                : QStringLiteral("contraste do anel %1:1 em (%2, %3)")
                                                      .arg(reading.ratio, 0, 'f', 2)
                                                      .arg(reading.worst.x())
                                                      .arg(reading.worst.y())});
        }
    }
    findings += outOfOrder(steps, scope);
    for (const QPointer<QQuickItem> &control : controls) {
        if (!control || !control->isVisible() || !control->isEnabled()) continue;
        const bool reached = std::any_of(stops.cbegin(), stops.cend(), [&](const QPointer<QQuickItem> &stop) {
            return stop && related(stop, control);
        });
        if (!reached) findings.push_back({AuditFinding::Kind::Unreached, auditName(control), {}, QStringLiteral("o Tab não chega")});
    }
    if (start) start->forceActiveFocus(Qt::OtherFocusReason);
    for (const Notice &notice : notices) {
        if (notice.box) notice.box->setOpacity(notice.opacity);
        if (notice.sheet) notice.sheet->setProperty("dim", notice.dim);
    }
    for (const Scrolled &area : scrolled) {
        if (!area.flickable) continue;
        area.flickable->setProperty("contentX", area.at.x());
        area.flickable->setProperty("contentY", area.at.y());
    }
    return findings;
}

} // namespace pdv::test
