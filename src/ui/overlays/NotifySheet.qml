import QtQuick
import QtQuick.Controls
import Pdv

// The notification sheet: a modal sheet at the bottom of the window holding the banner. It slides in and
// out; the notifier closes it after its time, and the banner's cross closes it before.
Popup {
    id: root

    property real sheetHeight: 130
    required property string title
    required property string message
    property string kind
    required property color bannerColor
    property color badgeColor: "#006FFD"
    property string badgeGlyph: "information-variant"

    objectName: "notifySheet"
    modal: true
    padding: 0
    width: root.parent ? root.parent.width : 0
    height: root.sheetHeight
    y: root.parent ? root.parent.height - root.sheetHeight : 0
    background: null
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle {
        color: "#8A000000"
    }
    enter: Transition {
        NumberAnimation { property: "y"; from: root.parent ? root.parent.height : 0; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: root.parent ? root.parent.height : 0; duration: 200; easing.type: Easing.InCubic }
    }

    NotifyComponentWidget {
        objectName: "notifyBanner"
        anchors.fill: parent
        title: root.title
        message: root.message
        background: root.bannerColor
        badgeColor: root.badgeColor
        badgeGlyph: root.badgeGlyph
        onCloseRequested: root.close()
    }
}
