pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// An on/off switch whose thumb shows a check or a cross. It keeps no state: a tap asks for the opposite
// of `value` through `changedAction`, and the screen sets `value`.
Item {
    id: root

    property bool value: false
    // function(newValue: bool)
    property var changedAction: null
    // The one size this program uses, "normal".
    readonly property real trackWidth: 44
    readonly property real trackHeight: 24
    readonly property real thumbSize: 20
    readonly property real iconSize: 12

    // Whether the switch has the keyboard, and giving it the keyboard: a list that draws its rows anew hands
    // the keys back to the new row's switch.
    readonly property bool hasKeys: stop.activeFocus

    function takeKeys() {
        stop.forceActiveFocus(Qt.TabFocusReason)
    }

    function toggle() {
        TovraControls.run(root.changedAction, "SWITCH", !root.value)
    }

    implicitWidth: root.trackWidth
    implicitHeight: root.trackHeight

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: root.value ? "#00B074" : "#DC2626"
        Behavior on color {
            ColorAnimation { duration: 300; easing.type: Easing.OutBack }
        }
    }

    Rectangle {
        y: 10
        x: root.value ? 27 : 7
        width: 10
        height: 4
        radius: 1
        color: "white"
        Behavior on x {
            NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
        }
    }

    // The thumb's shadow: a soft grey disc offset toward the side it came from.
    Rectangle {
        x: thumb.x + (root.value ? -1 : 1)
        y: thumb.y + 1
        width: root.thumbSize
        height: root.thumbSize
        radius: width / 2
        color: root.value ? Qt.rgba(163 / 255, 163 / 255, 163 / 255, 0.45) : Qt.rgba(146 / 255, 146 / 255, 146 / 255, 0.45)
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        y: 2
        x: root.value ? root.trackWidth - root.thumbSize - 2 : 2
        width: root.thumbSize
        height: root.thumbSize
        radius: width / 2
        color: "white"
        Behavior on x {
            NumberAnimation { duration: 300; easing.type: Easing.OutBack }
        }

        component Mark: Text {
            id: mark
            property bool shown: false
            anchors.centerIn: parent
            font.family: MdiFont.family
            font.pixelSize: root.iconSize
            opacity: mark.shown ? 1 : 0
            scale: mark.shown ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 300 }
            }
            Behavior on scale {
                NumberAnimation { duration: 300; easing.type: Easing.OutBack }
            }
        }
        Mark {
            shown: root.value
            color: "#00B074"
            text: MdiFont.glyph("check")
        }
        Mark {
            shown: !root.value
            color: "#DC2626"
            text: MdiFont.glyph("close")
        }
    }

    TapHandler {
        onTapped: root.toggle()
    }
    KeyStop {
        id: stop
        cornerRadius: root.trackHeight / 2
        onActivated: root.toggle()
    }
}
