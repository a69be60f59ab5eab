import QtQuick
import Pdv

// One keypad key: dark while the finger is on it, and for a moment after it lifts.
Rectangle {
    id: root

    required property string digit
    required property PinEntry pin
    property real digitSize: 40
    readonly property bool highlighted: root.pin.pressedKey === root.digit

    signal tapped(string digit)

    objectName: "pinKey" + root.digit
    radius: Math.min(width, height) / 2
    color: root.highlighted ? "#003366" : "#EFF2F6"
    border.width: 1
    border.color: "#003366"

    Text {
        anchors.centerIn: parent
        text: root.digit
        color: root.highlighted ? "white" : "#003366"
        font.pixelSize: root.digitSize
    }

    MouseArea {
        anchors.fill: parent
        onPressed: root.pin.pressKey(root.digit)
        onReleased: root.pin.releaseKey()
        onCanceled: root.pin.cancelKey()
        onClicked: root.tapped(root.digit)
    }
    KeyStop {
        cornerRadius: root.radius
        onActivated: root.tapped(root.digit)
    }
}
