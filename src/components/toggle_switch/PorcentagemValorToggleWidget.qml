pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The percent-or-amount switch: a dark-blue pill whose white thumb shows "%" at the left (percentage) or
// "R$" at the right (amount). It keeps no state: a tap asks for the opposite of `value` through
// `changedAction`, and the screen sets `value`.
Item {
    id: root

    property bool value: true
    // function(newValue: bool)
    property var changedAction: null
    // The one size this program uses, "normal".
    readonly property real trackWidth: 64
    readonly property real trackHeight: 30
    readonly property real thumbSize: 26
    readonly property real labelSize: 12

    function toggle() {
        TovraControls.run(root.changedAction, "SWITCH", !root.value)
    }

    implicitWidth: root.trackWidth
    implicitHeight: root.trackHeight

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: "#003366"
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        y: (root.trackHeight - root.thumbSize) / 2
        x: root.value ? 2 : root.trackWidth - root.thumbSize - 2
        width: root.thumbSize
        height: root.thumbSize
        radius: width / 2
        color: "white"
        Behavior on x {
            NumberAnimation { duration: 300; easing.type: Easing.OutBack }
        }

        component Label: Text {
            id: label
            property bool shown: false
            anchors.centerIn: parent
            font.family: "Nunito"
            font.pixelSize: root.labelSize
            font.weight: Font.Bold
            color: "#003366"
            opacity: label.shown ? 1 : 0
            scale: label.shown ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 300 }
            }
            Behavior on scale {
                NumberAnimation { duration: 300; easing.type: Easing.OutBack }
            }
        }
        Label {
            objectName: "percentLabel"
            shown: root.value
            text: "%"
        }
        Label {
            objectName: "reaisLabel"
            shown: !root.value
            text: "R$"
        }
    }

    TapHandler {
        onTapped: root.toggle()
    }
    KeyStop {
        cornerRadius: root.trackHeight / 2
        onActivated: root.toggle()
    }
}
