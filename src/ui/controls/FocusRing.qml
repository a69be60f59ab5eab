import QtQuick

// The outline a control shows while it has the keyboard: a dark blue line with a white one inside, each two
// pixels wide, so that one of them stands out against whatever lies behind it, a light page or a navy tile.
// It lies around the control and never shifts its layout.
Rectangle {
    id: root

    property real cornerRadius: 4

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -4
    radius: root.cornerRadius + 4
    color: "transparent"
    border.width: 2
    border.color: "#0D3C8C"
    z: 10

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, root.radius - 2)
        color: "transparent"
        border.width: 2
        border.color: "white"
    }
}
