import QtQuick
import QtQuick.Controls
import Pdv

// The frame of a shared dialog: modal and centred over the window, transparent, no inset. It closes with
// the value its buttons finish with, or with none after a tap outside it. It owns the keyboard while open:
// its first field (else its default button) has the focus, Enter presses the default button and Esc closes it.
Popup {
    id: root

    required property DialogSession session
    property bool dismissible: true
    // The button Enter presses; none: the first shown Ok, Confirmar, Salvar or Aplicar.
    property Item defaultButton: null
    // A dialog that reads a scanner's codes itself keeps its field free until the person taps it: a focused
    // field would take the code as typed text.
    property bool focusOnOpen: true
    // Whether the dialog holds what the person typed into it: then only its buttons, its cross and Esc close
    // it, never a press beside it (where a notice stood a moment ago, say), which would lose the typing. Keys
    // typed into the dialog set `typedInto` by themselves (OpenPopups); a dialog typed into by its own keypad
    // says so here.
    property bool holdsInput: false
    property bool typedInto: false

    function finish(value: var) {
        root.session.finish(value)
    }

    anchors.centerIn: parent
    width: Math.min(600, (root.parent ? root.parent.width : 632) - 32)
    modal: true
    focus: true
    padding: 0
    topMargin: 12
    background: null
    closePolicy: root.dismissible ? (root.noticeNear || root.holdsInput || root.typedInto
                                     ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside)
                                  : Popup.NoAutoClose
    // A notice sheet over the window, or one that has just gone: a press then is aimed at the notice (its
    // cross, or where it stood as it slid away by its time), never a tap beside this dialog. While it stands
    // the sheet takes no input, so its cross's press would reach the overlay as a press outside this dialog.
    readonly property bool noticeNear: root.noticeShown || noticeGrace.running
    readonly property bool noticeShown: {
        const overlay = root.Overlay.overlay
        // The banner lies in the sheet's content item, inside the popup's own item, on the overlay.
        const holds = function (item, depth) {
            if (item.objectName === "notifyBanner")
                return true
            if (depth === 0)
                return false
            for (let i = 0; i < item.children.length; ++i) {
                if (holds(item.children[i], depth - 1))
                    return true
            }
            return false
        }
        const items = overlay ? overlay.children : []
        for (let i = 0; i < items.length; ++i) {
            if (items[i].visible && holds(items[i], 2))
                return true
        }
        return false
    }
    onNoticeShownChanged: {
        if (!root.noticeShown)
            noticeGrace.restart()
    }
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    Timer {
        id: noticeGrace
        interval: 700
    }

    Connections {
        target: root.session
        function onCloseRequested() {
            root.close()
        }
    }
    // The control that had the keys when the dialog opened gets them back when it closes, if it still stands
    // and nothing else took them: the next key goes on from where the person was.
    property Item _keysBefore: null
    onAboutToShow: root._keysBefore = OpenPopups.keyHolder(root.parent)
    onOpened: {
        if (root.focusOnOpen)
            OpenPopups.focusFirstControl(root)
    }
    onClosed: {
        OpenPopups.giveKeysBack(root._keysBefore, root)
        root._keysBefore = null
        root.session.closed()
    }
}
