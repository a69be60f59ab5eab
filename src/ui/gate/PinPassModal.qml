import QtQuick
import QtQuick.Controls
import Pdv

// The password dialog over every page; a tap outside does not close it.
Popup {
    id: root

    required property PinPassModel model

    objectName: "pinPassModal"
    anchors.centerIn: parent
    width: Math.min(420, (root.parent ? root.parent.width : 452) - 32)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    PinPassForm {
        width: parent.width
        model: root.model
    }
}
