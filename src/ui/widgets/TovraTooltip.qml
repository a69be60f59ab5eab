import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Pdv

// A bubble opened below its parent by a tap, with a tail toward it; it hides by itself after `timeout`.
// Tapping outside closes it; nothing dims the screen.
Popup {
    id: root

    property string text
    property textStyle textStyle: TovraTypography.sansRegularBlack
    property color color: "white"
    property real radius: 12
    property real textPadding: 12
    property int timeout: 1500

    readonly property real _tail: 6

    x: parent ? (parent.width - root.width) / 2 : 0
    y: parent ? parent.height + root._tail : 0
    // Kept inside the window: a bubble centred under an item at the window's edge (the avatar at the bar's
    // right end) moves in, and its tail still points at the item.
    margins: 8
    padding: root.textPadding
    modal: false
    dim: false
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    onOpened: hideTimer.restart()

    Timer {
        id: hideTimer
        interval: root.timeout
        onTriggered: root.close()
    }

    contentItem: StyledText {
        objectName: "tooltipTexto"
        textStyle: root.textStyle
        text: root.text
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.color
            border.color: "#1A000000"
        }
        Shape {
            objectName: "tooltipCauda"
            // Where the item's middle falls, Popup.x being where the bubble stands after moving in.
            x: Math.max(root.radius, Math.min(parent.width - root.radius - 2 * root._tail,
                                              (root.parent ? root.parent.width / 2 : 0) - root.x - root._tail))
            y: -root._tail
            width: 2 * root._tail
            height: root._tail
            ShapePath {
                fillColor: root.color
                strokeColor: "transparent"
                startX: 0
                startY: root._tail
                PathLine { x: root._tail; y: 0 }
                PathLine { x: 2 * root._tail; y: root._tail }
            }
        }
    }
}
