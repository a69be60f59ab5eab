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
            x: parent.width / 2 - root._tail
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
