#pragma once

#include <QJSValue>
#include <QObject>
#include <QQuickItem>   // complete for the meta-object of closeTop's argument
#include <QtQmlIntegration>

namespace pdv {

/// The dialogs, sheets, drawers and menus open over a window, for the keys that belong to them: Esc and the
/// back key close the top one before they count as a press toward leaving the app, wherever the keyboard
/// focus happens to be.
///
/// The top popup that takes the keyboard (a modal one, or one that asks for the focus) owns every key: a
/// key that finds the focus on the page beneath moves the focus into the popup first, so no keypad, page
/// handler or field behind it ever sees it. Enter that nothing in the popup took presses its default
/// button. Sheets that only show a notice (no focus, not modal) take no keys.
class OpenPopups : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The top open popup of the window that `anyItem` is shown in, or null. The notice that counts back
    /// presses is not one: the presses after it keep counting.
    [[nodiscard]] static QObject *top(const QQuickItem *anyItem);
    /// The top open popup that owns the keyboard of that window, or null.
    [[nodiscard]] static QObject *keyOwner(const QQuickItem *anyItem);
    /// Closes the top open popup when it lets Escape close it. True whenever a popup was open: the key was
    /// its own even when it refuses to close (the password dialog).
    Q_INVOKABLE static bool closeTop(QQuickItem *anyItem);
    /// Whether a popup that `item` is not part of owns the keyboard of its window.
    Q_INVOKABLE static bool coveredByPopup(QQuickItem *item);
    /// Gives the popup's first control the focus: its first field that can be typed into, else its default
    /// button, else its first control that takes Tab, else the popup itself.
    Q_INVOKABLE static void focusFirstControl(QObject *popup);
    /// Presses the popup's default button (its `defaultButton`, else the first shown Ok / Confirmar /
    /// Salvar / Aplicar button); false when it has none that can be pressed now.
    Q_INVOKABLE static bool pressDefault(QObject *popup);
    /// Presses the back arrow of the page `page` (its first shown, enabled "voltarButton" or "backButton"
    /// that can be pressed); false when it has none.
    Q_INVOKABLE static bool pressBackArrow(QQuickItem *page);
    /// Whether the item that has the keyboard in `anyItem`'s window takes typed text (a field, a text area).
    Q_INVOKABLE static bool typingInField(const QQuickItem *anyItem);
    /// Calls `callback` once no popup that `item` is not part of owns the keyboard of its window: at once, or
    /// when the popups over it have closed. A page's own control takes the keys back that way when a dialog
    /// over it closes and leaves them with nobody.
    Q_INVOKABLE static void whenUncovered(QQuickItem *item, const QJSValue &callback);
    /// Notes that the stop `stop` has the keys, by where it stands (the names of the items it lies in).
    Q_INVOKABLE static void noteKeys(QQuickItem *stop);
    /// Whether the stop `stop`, just made, stands where the last stop that had the keys stood (its row drawn
    /// anew), that one no longer holds them, and they were left with nobody or with what holds the stop (the
    /// page shown again, the view): then the stop takes them back.
    Q_INVOKABLE static bool takesKeysBack(QQuickItem *stop);
    /// Gives the keys to the first stop under `item`; false when it holds none.
    Q_INVOKABLE static bool focusStopIn(QQuickItem *item);
    /// Whether another stop at the place of `stop` has the keys now (the one its row drawn anew replaces).
    Q_INVOKABLE static bool standsWhereKeysAre(QQuickItem *stop);
    /// Whether nobody has the keyboard in `anyItem`'s window: no item, the window's own root, or one hidden.
    Q_INVOKABLE static bool keysWithNobody(const QQuickItem *anyItem);
    /// The item that has the keyboard in `anyItem`'s window, or null.
    Q_INVOKABLE static QQuickItem *keyHolder(const QQuickItem *anyItem);
    /// Gives the keys back to `item` once `popup` has closed, when it still stands (shown, enabled, in a
    /// window) and nobody else holds them: nobody, the window itself, a hidden item or the popup's own.
    Q_INVOKABLE static void giveKeysBack(QQuickItem *item, QObject *popup);
    /// Whether a popup owns the keyboard of the window that has the focus.
    [[nodiscard]] static bool focusWindowOwnedByPopup();
};

} // namespace pdv
