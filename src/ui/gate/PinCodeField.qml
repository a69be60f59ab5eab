pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The four PIN positions over a PinEntry. While it holds the keyboard focus, digits and Backspace typed on
// the keyboard go into it; it asks for the focus when it appears and when the PIN is cleared, and gives it
// up at completion.
Item {
    id: root

    required property PinEntry pin
    property bool error: false
    property real cellWidth: 40
    property real cellHeight: 80
    property real spacing: 12
    readonly property string text: root.pin.text

    objectName: "pinPassField"
    activeFocusOnTab: true
    implicitWidth: root.cellWidth * root.pin.positions + root.spacing * (root.pin.positions - 1)
    implicitHeight: root.cellHeight

    onActiveFocusChanged: root.pin.setFocused(root.activeFocus)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Backspace) {
            root.pin.backspace()
            event.accepted = true
        } else if (event.text.length === 1 && event.text >= "0" && event.text <= "9") {
            root.pin.type(event.text)
            event.accepted = true
        }
    }

    Connections {
        target: root.pin
        function onFocusReleased() { root.focus = false }
        // A refused PIN is cleared for the next try, which the keyboard must be able to type.
        function onTextChanged() {
            if (root.pin.text === "" && root.visible && !root.activeFocus)
                root.forceActiveFocus()
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: root.spacing

        Repeater {
            model: root.pin.positions

            Rectangle {
                required property int index
                readonly property bool filled: index < root.pin.text.length

                objectName: "pinPosition" + index
                width: root.cellWidth
                height: root.cellHeight
                radius: Math.min(width, height) / 2
                border.width: 1
                border.color: "#C9CED6"
                color: filled ? (root.error ? "#C34848" : "#530CA3")
                              : (index === root.pin.text.length && root.activeFocus ? "#006FFD" : "white")

                Text {
                    anchors.centerIn: parent
                    visible: parent.filled
                    text: root.pin.obscuringCharacter
                    color: "white"
                    font.pixelSize: Math.min(parent.width, parent.height) / 2.5
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }
    FocusRing {
        visible: root.activeFocus
    }

    // Once now and once more after the first frame, when the window is ready to take it.
    Component.onCompleted: root.forceActiveFocus()
    Timer {
        running: true
        interval: 0
        onTriggered: root.forceActiveFocus()
    }
}
