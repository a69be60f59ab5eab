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
    closePolicy: root.dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    Connections {
        target: root.session
        function onCloseRequested() {
            root.close()
        }
    }
    onOpened: {
        if (root.focusOnOpen)
            OpenPopups.focusFirstControl(root)
    }
    onClosed: root.session.closed()
}
