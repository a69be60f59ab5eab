pragma ComponentBehavior: Bound
import QtQuick
import Pdv

// The loading logo: the animation in a glowing circle.
Item {
    id: root

    property real size: 95
    property color glowColor: Qt.rgba(0, 0.4, 0.6, 0.25)

    implicitWidth: root.size
    implicitHeight: root.size

    // The glow: blur 18 and spread 3 drawn as soft rings fading outwards.
    Repeater {
        model: 6
        delegate: Rectangle {
            required property int index
            anchors.centerIn: parent
            width: root.size + 6 + index * 6
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: root.glowColor
            opacity: 1 - index / 6
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.size / 2
        color: "white"
        clip: true
        AnimatedImage {
            objectName: "loadingAnimation"
            anchors.fill: parent
            source: "qrc:/assets/images/tovra-loading.gif"
            fillMode: Image.PreserveAspectFit
            smooth: true
            playing: root.visible
        }
    }
}
