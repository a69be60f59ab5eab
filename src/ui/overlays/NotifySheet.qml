import QtQuick
import QtQuick.Controls
import Pdv

// The notification sheet: a sheet at the bottom of the window holding the banner, over a dimmed window. It
// slides in and out; the notifier closes it after its time, and the banner's cross closes it before. A tap
// beside it closes it and still reaches what it lands on: the operator who reads "Selecione uma impressora"
// and taps a printer has chosen it.
Popup {
    id: root

    property real sheetHeight: 130
    required property string title
    required property string message
    property string kind
    required property color bannerColor
    property color badgeColor: "#006FFD"
    property string badgeGlyph: "information-variant"
    // The back action passes this sheet by (the notice that counts the presses toward leaving).
    property bool passesBack: false

    objectName: "notifySheet"
    modal: false
    dim: true
    padding: 0
    width: root.parent ? root.parent.width : 0
    height: root.sheetHeight
    y: root.parent ? root.parent.height - root.sheetHeight : 0
    background: null
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modeless: Rectangle {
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
