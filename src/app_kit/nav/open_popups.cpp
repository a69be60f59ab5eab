#include "app_kit/nav/open_popups.h"

#include "app_kit/nav/focus_in_sight.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QJSValue>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace pdv {

namespace {

// Popup.CloseOnEscape of Qt Quick Controls' closePolicy flags.
constexpr int kCloseOnEscape = 0x10;

// The buttons that a dialog's Enter presses when it names none: its one way forward.
constexpr std::array kDefaultButtonNames{"okButton", "confirmButton", "confirmarButton", "salvarButton",
                                         "aplicarButton"};

QQuickItem *sceneRoot(const QQuickItem *item) {
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window) return nullptr;
    QQuickItem *root = window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    return root;
}

// Popups are QObject children of the item that declares them, or of the overlay for those made from C++.
void collect(QQuickItem *item, std::vector<QObject *> &out, const std::function<bool(QObject *)> &counts) {
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickPopup") && child->property("visible").toBool() && counts(child)) {
            out.push_back(child);
        }
    }
    for (QQuickItem *child : item->childItems()) collect(child, out, counts);
}

// The item the popup is drawn in: the overlay's child that holds its content.
QQuickItem *popupItem(QObject *popup) {
    auto *item = popup->property("contentItem").value<QQuickItem *>();
    if (!item) item = popup->property("background").value<QQuickItem *>();
    while (item && item->parentItem() && !item->parentItem()->inherits("QQuickOverlay")) item = item->parentItem();
    return item && item->parentItem() ? item : nullptr;
}

QObject *topOf(const QQuickItem *anyItem, const std::function<bool(QObject *)> &counts) {
    QQuickItem *root = sceneRoot(anyItem);
    if (!root) return nullptr;
    std::vector<QObject *> open;
    collect(root, open, counts);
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

bool within(const QQuickItem *box, const QQuickItem *item) {
    return item && (item == box || box->isAncestorOf(item));
}

bool usable(const QQuickItem *item) { return item->isVisible() && item->isEnabled(); }

bool editable(const QQuickItem *item) {
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
           !item->property("readOnly").toBool();
}

// The first shown, enabled item under `item` in declaration order (reading order) that `wanted` picks.
QQuickItem *firstUnder(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted) {
    for (QQuickItem *child : item->childItems()) {
        if (!usable(child)) continue;
        if (wanted(child)) return child;
        if (QQuickItem *found = firstUnder(child, wanted)) return found;
    }
    return nullptr;
}

QQuickItem *defaultButtonOf(QObject *popup, QQuickItem *box) {
    if (auto *named = popup->property("defaultButton").value<QQuickItem *>(); named && usable(named)) return named;
    return firstUnder(box, [](QQuickItem *item) {
        const QByteArray name = item->objectName().toUtf8();
        for (const char *wanted : kDefaultButtonNames) {
            if (name == wanted) return true;
        }
        return false;
    });
}

// The app's buttons run their action (with its spinner); a key stop emits what its tap does; a plain Qt
// Quick button clicks.
bool pressable(const QQuickItem *button) {
    const QMetaObject *meta = button->metaObject();
    return meta->indexOfMethod("run()") >= 0 || meta->indexOfSignal("activated()") >= 0 ||
           meta->indexOfSignal("clicked()") >= 0;
}

bool press(QQuickItem *button) {
    const QMetaObject *meta = button->metaObject();
    if (meta->indexOfMethod("run()") >= 0) {
        const QJSValue action = button->property("action").value<QJSValue>();
        if (action.isNull() || action.isUndefined() || button->property("loading").toBool()) return false;
        return QMetaObject::invokeMethod(button, "run");
    }
    if (meta->indexOfSignal("activated()") >= 0) return QMetaObject::invokeMethod(button, "activated");
    if (meta->indexOfSignal("clicked()") >= 0) return QMetaObject::invokeMethod(button, "clicked");
    return false;
}

// QObject::isSignalConnected is protected; named through a class of ours it may be asked of any object.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
};
bool listenedTo(const QObject *object, const QMetaMethod &signal) {
    return (object->*(&SignalPeek::isSignalConnected))(signal);
}

// Notes that a key press reached the item it watches, and keeps it from there.
class EventReach final : public QObject {
public:
    bool reached = false;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        reached = true;
        return true;
    }
};

// Where an item stands: the names of it and the items it lies in, which a row drawn anew keeps.
QString placeOf(const QQuickItem *item) {
    QStringList names;
    for (; item; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) names << item->objectName();
    }
    return names.join(u'<');
}

// The last stop that had the keys in each window, and where it stood.
struct KeysPlace {
    QPointer<QQuickItem> stop;
    QString place;
};
QHash<const QQuickWindow *, KeysPlace> &lastKeys() {
    static QHash<const QQuickWindow *, KeysPlace> places;
    return places;
}

// A key that writes or erases: a character, a space, Backspace or Delete.
bool typesIntoDialog(const QKeyEvent &key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isPrint(); });
}

// Sends every key of a window whose keyboard a popup owns to that popup.
class PopupKeyboard final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (m_delivering || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) return false;
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (!window) return false;
        if (type == QEvent::KeyPress && leaveTextAreaByTab(window, static_cast<QKeyEvent *>(event))) return true;
        QObject *popup = OpenPopups::keyOwner(window->contentItem());
        QQuickItem *box = popup ? popupItem(popup) : nullptr;
        if (!box) return false;
        if (!within(box, window->activeFocusItem())) OpenPopups::focusFirstControl(popup);

        auto *key = static_cast<QKeyEvent *>(event);
        // What is typed into a dialog is kept from a press beside it (DialogFrame's typedInto).
        if (type == QEvent::KeyPress && typesIntoDialog(*key) && popup->property("typedInto").isValid())
            popup->setProperty("typedInto", true);
        if (type != QEvent::KeyPress || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) return false;
        // A text area keeps its new lines: Enter there is the default only when it wrote nothing (a one-line
        // area refuses them). A field's own Enter (its accepted handler) is the dialog's choice and leaves the
        // default alone; a started timer is how the emission is seen.
        QQuickItem *focus = window->activeFocusItem();
        const bool textArea = focus && focus->inherits("QQuickTextEdit");
        // A dialog's text area is a reason or a description: Enter confirms it, Shift+Enter starts a line.
        if (textArea && editable(focus) && !(key->modifiers() & Qt::ShiftModifier) && OpenPopups::pressDefault(popup)) {
            event->accept();
            return true;
        }
        const QString textBefore = textArea ? focus->property("text").toString() : QString();
        // Every field emits accepted on Enter; only one the dialog listens to has its own Enter.
        QTimer fieldAccepted;
        QMetaObject::Connection probe;
        if (const int signal = focus ? focus->metaObject()->indexOfSignal("accepted()") : -1;
            signal >= 0 && listenedTo(focus, focus->metaObject()->method(signal))) {
            probe = QObject::connect(focus, focus->metaObject()->method(signal), &fieldAccepted,
                                     fieldAccepted.metaObject()->method(fieldAccepted.metaObject()->indexOfSlot("start()")));
        }
        const QPointer<QObject> guarded(popup);
        const QPointer<QQuickItem> focusGuard(focus);
        // Delivered through the window as any key is (its filters, a code reader's among them, see it first),
        // but stopped at the popup's own item: a modal popup accepts every key, which would hide whether
        // anything in the dialog used it. Reaching that item is what says nothing did.
        EventReach reach;
        const QPointer<QQuickItem> boxGuard(box);
        box->installEventFilter(&reach);
        m_delivering = true;
        QCoreApplication::sendEvent(window, event);
        m_delivering = false;
        if (boxGuard) boxGuard->removeEventFilter(&reach);
        QObject::disconnect(probe);
        const bool taken = textArea ? (!focusGuard || focusGuard->property("text").toString() != textBefore)
                                    : (!reach.reached || fieldAccepted.isActive());
        if (guarded && !taken) OpenPopups::pressDefault(guarded);
        event->accept();
        return true;
    }

private:
    // A text area would type the tab; the keyboard's Tab is the way to the next control, here too.
    static bool leaveTextAreaByTab(QQuickWindow *window, const QKeyEvent *key) {
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            return false;
        }
        QQuickItem *focus = window->activeFocusItem();
        if (!focus || !focus->inherits("QQuickTextEdit")) return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        QQuickItem *next = focus->nextItemInFocusChain(forward);
        if (next && next != focus) next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    bool m_delivering = false;
};

void installPopupKeyboard() {
    auto *app = QCoreApplication::instance();
    app->installEventFilter(new PopupKeyboard(app));
    installFocusInSight(app);
}

} // namespace

// Every window of the process, the tests' own included, gets the rule as soon as the application exists.
Q_COREAPP_STARTUP_FUNCTION(installPopupKeyboard)

QObject *OpenPopups::top(const QQuickItem *anyItem) {
    return topOf(anyItem, [](QObject *popup) { return !popup->property("passesBack").toBool(); });
}

QObject *OpenPopups::keyOwner(const QQuickItem *anyItem) {
    return topOf(anyItem, [](QObject *popup) {
        return popup->property("modal").toBool() || popup->property("focus").toBool();
    });
}

bool OpenPopups::closeTop(QQuickItem *anyItem) {
    QObject *popup = top(anyItem);
    if (!popup) return false;
    if (popup->property("closePolicy").toInt() & kCloseOnEscape) QMetaObject::invokeMethod(popup, "close");
    return true;
}

bool OpenPopups::coveredByPopup(QQuickItem *item) {
    QObject *popup = keyOwner(item);
    QQuickItem *box = popup ? popupItem(popup) : nullptr;
    return box && !within(box, item);
}

void OpenPopups::focusFirstControl(QObject *popup) {
    QQuickItem *box = popup ? popupItem(popup) : nullptr;
    if (!box) return;
    // A field the person tapped while the dialog was still opening keeps the keys typed after it: the
    // first one would take them from the end of the transition on.
    const QQuickItem *chosen = box->window() ? box->window()->activeFocusItem() : nullptr;
    if (chosen && chosen != box && within(box, chosen) && chosen->activeFocusOnTab()) return;
    QQuickItem *target = firstUnder(box, [](QQuickItem *item) { return item->activeFocusOnTab() && editable(item); });
    if (!target) target = defaultButtonOf(popup, box);
    if (!target) target = firstUnder(box, [](QQuickItem *item) { return item->activeFocusOnTab(); });
    if (target) {
        target->forceActiveFocus(Qt::PopupFocusReason);
    } else {
        QMetaObject::invokeMethod(popup, "forceActiveFocus", Q_ARG(Qt::FocusReason, Qt::PopupFocusReason));
    }
}

bool OpenPopups::pressDefault(QObject *popup) {
    QQuickItem *box = popup ? popupItem(popup) : nullptr;
    QQuickItem *button = box ? defaultButtonOf(popup, box) : nullptr;
    return button && press(button);
}

bool OpenPopups::pressBackArrow(QQuickItem *page) {
    if (!page) return false;
    QQuickItem *arrow = firstUnder(page, [](QQuickItem *item) {
        const QString name = item->objectName();
        return (name == u"voltarButton" || name == u"backButton" || name == u"backButtonKeys") && pressable(item);
    });
    return arrow && press(arrow);
}

bool OpenPopups::typingInField(const QQuickItem *anyItem) {
    const QQuickWindow *window = anyItem ? anyItem->window() : nullptr;
    const QQuickItem *focus = window ? window->activeFocusItem() : nullptr;
    return focus && editable(focus);
}

void OpenPopups::whenUncovered(QQuickItem *item, const QJSValue &callback) {
    if (!item || !callback.isCallable()) return;
    QObject *popup = keyOwner(item);
    QQuickItem *box = popup ? popupItem(popup) : nullptr;
    if (!box || within(box, item)) {
        QJSValue call = callback;
        (void)call.call();
        return;
    }
    const int closed = popup->metaObject()->indexOfSignal("closed()");
    if (closed < 0) return;
    // Once, after that popup has closed or gone (the item's own, so it outlives the popup); another one may
    // still lie beneath it.
    auto *relay = new QTimer(item);
    relay->setSingleShot(true);
    relay->setInterval(0);
    const QMetaMethod start = relay->metaObject()->method(relay->metaObject()->indexOfSlot("start()"));
    QObject::connect(popup, popup->metaObject()->method(closed), relay, start);
    QObject::connect(popup, &QObject::destroyed, relay, qOverload<>(&QTimer::start));
    QObject::connect(relay, &QTimer::timeout, relay, [relay, item, callback] {
        relay->deleteLater();
        whenUncovered(item, callback);
    });
}

void OpenPopups::noteKeys(QQuickItem *stop) {
    const QQuickWindow *window = stop ? stop->window() : nullptr;
    if (!window) return;
    if (lastKeys().size() > 8) lastKeys().clear();   // windows come and go in tests; a few live at once
    lastKeys().insert(window, KeysPlace{stop, placeOf(stop)});
}

bool OpenPopups::takesKeysBack(QQuickItem *stop) {
    const QQuickWindow *window = stop ? stop->window() : nullptr;
    if (!window || !stop->isVisible()) return false;
    const auto found = lastKeys().constFind(window);
    if (found == lastKeys().cend() || found->stop == stop) return false;
    // The one it replaces still holds them: it hands them on as it goes (standsWhereKeysAre).
    if (found->stop && found->stop->hasActiveFocus()) return false;
    if (found->place != placeOf(stop)) return false;
    const QQuickItem *holder = window->activeFocusItem();
    return keysWithNobody(stop) || (holder && holder->isAncestorOf(stop));
}

bool OpenPopups::focusStopIn(QQuickItem *item) {
    QQuickItem *stop = item ? firstUnder(item, [](QQuickItem *child) { return child->property("keyStopMarker").toBool(); })
                            : nullptr;
    if (stop) stop->forceActiveFocus(Qt::TabFocusReason);
    return stop != nullptr;
}

bool OpenPopups::standsWhereKeysAre(QQuickItem *stop) {
    const QQuickWindow *window = stop ? stop->window() : nullptr;
    if (!window) return false;
    const auto found = lastKeys().constFind(window);
    return found != lastKeys().cend() && found->stop && found->stop != stop && found->stop->hasActiveFocus() &&
           found->place == placeOf(stop);
}

bool OpenPopups::keysWithNobody(const QQuickItem *anyItem) {
    const QQuickWindow *window = anyItem ? anyItem->window() : nullptr;
    if (!window) return false;
    const QQuickItem *holder = window->activeFocusItem();
    return !holder || holder == window->contentItem() || !holder->isVisible();
}

QQuickItem *OpenPopups::keyHolder(const QQuickItem *anyItem) {
    const QQuickWindow *window = anyItem ? anyItem->window() : nullptr;
    return window ? window->activeFocusItem() : nullptr;
}

void OpenPopups::giveKeysBack(QQuickItem *item, QObject *popup) {
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window || !item->isVisible() || !item->isEnabled()) return;
    QQuickItem *box = popup ? popupItem(popup) : nullptr;
    const QQuickItem *holder = window->activeFocusItem();
    const bool nobody = keysWithNobody(item) || holder->inherits("QQuickPopupItem") || (box && within(box, holder));
    if (!nobody) return;
    // A dialog still open beneath keeps the keys unless the item is its own.
    if (QObject *owner = keyOwner(window->contentItem()); owner && owner != popup) {
        const QQuickItem *ownerBox = popupItem(owner);
        if (!ownerBox || !within(ownerBox, item)) return;
    }
    item->forceActiveFocus(Qt::TabFocusReason);
}

bool OpenPopups::focusWindowOwnedByPopup() {
    auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    return window && keyOwner(window->contentItem()) != nullptr;
}

} // namespace pdv
