import QtQuick
import Pdv

// The focus region of an on-screen keypad: physical keys reach the keypad's actions. Key-down and
// auto-repeat only (Keys.onPressed), so a held digit types again; keys the keypad has no use for go on.
FocusScope {
    id: root

    // A keypad with a decimal key takes comma, period and the pad's decimal key; one that can be
    // cancelled takes Escape.
    property bool hasDecimal: false
    property bool hasCancel: false

    signal digit(string digit)
    signal backspace()
    signal confirm()
    signal decimal()
    signal cancel()

    // Gives the keypad the keyboard after the current frame, while it is still shown and no dialog over it
    // owns the keys; with one over it, once the dialogs close, if they leave the keys with nobody.
    function requestKeypadFocus() {
        // Qt 6.4's description of the Qt object gives callLater as a value, not the method it is.
        Qt.callLater(function () { // qmllint disable type
            if (!root || !root.visible || root.Window.window === null)
                return
            if (!OpenPopups.coveredByPopup(root)) {
                root.forceActiveFocus()
                return
            }
            OpenPopups.whenUncovered(root, function () {
                if (root && root.visible && OpenPopups.keysWithNobody(root))
                    root.forceActiveFocus()
            })
        })
    }

    activeFocusOnTab: true

    // When a dialog over it closes and leaves the keyboard with nobody, the keypad takes it back.
    Connections {
        id: keysWatcher
        target: root.Window.window
        function onActiveFocusItemChanged() {
            if (OpenPopups.keysWithNobody(root))
                root.requestKeypadFocus()
        }
    }
    // Not while the page goes: its items leave one by one, each handing the keys on.
    Component.onDestruction: keysWatcher.enabled = false

    Keys.onPressed: function (event) {
        const action = DesktopKeypad.action(event.key, event.modifiers, root.hasDecimal, root.hasCancel)
        switch (action) {
        case DesktopKeypad.Digit:
            root.digit(DesktopKeypad.digit(event.key, event.modifiers))
            break
        case DesktopKeypad.Backspace:
            root.backspace()
            break
        case DesktopKeypad.Confirm:
            root.confirm()
            break
        case DesktopKeypad.Decimal:
            root.decimal()
            break
        case DesktopKeypad.Cancel:
            root.cancel()
            break
        default:
            event.accepted = false
            return
        }
        event.accepted = true
    }
}
